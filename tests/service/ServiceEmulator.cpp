/*
 * Runs one emulator for the whole test program and gives each test a clean start on it. The
 * environment is registered during static initialisation, so gtest calls its SetUp before the
 * first test; that creates the temporary home, starts the emulator on it, then stores the SDK
 * settings and applies them. Each ServiceTest then resets the shared emulator before its body,
 * while settings changed through SetSdk are not restored here.
 */
#include "ServiceEmulator.h"

#include <memory>

#include "http/HttpServerParam.h"
#include "http/HttpX.h"
#include "plat/Text.h"
#include "server/src/IConfig.h"

namespace {

// Declared before the emulator so that it is destroyed after it: the emulator is given this
// directory's path.
std::unique_ptr<support::TempHome> g_home;
std::unique_ptr<support::Emulator> g_emulator;

}  // namespace

::testing::Environment* const kServiceEnvironment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

void ServiceEnvironment::SetUp() {
  g_home = std::make_unique<support::TempHome>();
  support::Emulator::Options options;
  options.clientHome = g_home->Path();
  g_emulator = std::make_unique<support::Emulator>(options);
  ASSERT_TRUE(g_emulator->Running()) << g_emulator->Error();
  CIConfig::SetConfigDir(L"");
  for (auto [key, value] : {std::pair{L"ConnectTimeOut", L"3"}, {L"RecvOrSendDataTimeOut", L"3"},
                            {L"IsLogEncode", L"0"}, {L"LogLevel", L"0"}}) {
    CIConfig::SetConfigValue(value, key, L"SDK");
  }
  CIConfig::InitConfigParam(nullptr);
}

// Needs ServiceEnvironment::SetUp to have run, since the pointer is null until then.
support::Emulator& ServiceEnvironment::Emulator() { return *g_emulator; }

const support::TempHome& ServiceEnvironment::Home() { return *g_home; }

void ServiceEnvironment::SetSdk(const std::wstring& key, const std::wstring& value) {
  CIConfig::SetConfigValue(value, key, L"SDK");
  CIConfig::InitConfigParam(nullptr);
}

void ServiceTest::SetUp() {
  ASSERT_TRUE(Emu().Running());
  ASSERT_TRUE(Emu().Reset(true));
  CHttpX::StopReq(0);
}

std::wstring ServiceTest::HttpUrl(const std::string& path) { return plat::FromUtf8(Emu().HttpBase() + path); }

std::wstring ServiceTest::HttpsUrl(const std::string& path) { return plat::FromUtf8(Emu().HttpsBase() + path); }

std::vector<support::JournalEntry> ServiceTest::Requests(const std::string& path) {
  std::vector<support::JournalEntry> found;
  for (support::JournalEntry& entry : Emu().Journal()) {
    if (entry.path == path) found.push_back(std::move(entry));
  }
  return found;
}

// The name and query go into the URL unescaped. An empty result can mean a failed request, a reply
// other than 200 or an empty body.
std::string ServiceTest::Hook(const std::string& name, const std::string& query) {
  std::wstring headers;
  int status = -1;
  tagSyncClientHTTPServerParam param(HttpUrl("/__admin/hooks/" + name + (query.empty() ? "" : "?" + query)), L"",
                                     L"", L"GET");
  std::string body = CHttpX::SyncClientHTTPServerExA(param, headers, nullptr, &status);
  // Status 0 alone is not enough, so the reply's status line must also hold 200.
  return status == 0 && headers.find(L" 200 ") != std::wstring::npos ? body : std::string();
}

// Splits at CRLF and keeps empty lines: "A\r\n\r\n" gives "A" and "", "A\r\nB" gives "A" and "B",
// and an empty block gives none.
std::vector<std::wstring> HeaderLines(const std::wstring& block) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = block.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
    lines.push_back(block.substr(start, end - start));
  }
  if (start < block.size()) lines.push_back(block.substr(start));
  return lines;
}
