/*
 * Starts one client home and one emulator before the first test and shares them with the whole
 * program. Each ServiceTest then resets the emulator, and its helpers read the journal or call the
 * admin hooks. Hook and PostHook both go through AdminRequest, which uses the client's own HTTP
 * code, so they depend on the configuration made here.
 */
#include "service/ServiceEmulator.h"

#include <memory>

#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"

namespace {

// Declared before the emulator and therefore destroyed after it, so the home object outlives the
// emulator that was given its path.
std::unique_ptr<support::TempHome> g_home;
std::unique_ptr<support::Emulator> g_emulator;

}  // namespace

::testing::Environment* const kServiceEnvironment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

void ServiceEnvironment::SetUp() {
  g_home = std::make_unique<support::TempHome>();
  support::Emulator::Options options;
  options.clientHome = g_home->Path();
  g_emulator = std::make_unique<support::Emulator>(options);
  // A failed start returns here, before any configuration value is changed.
  ASSERT_TRUE(g_emulator->Running()) << g_emulator->Error();
  CIConfig::SetConfigDir(L"");
  // These values are written first and take effect together through the one InitConfigParam call
  // after the loop.
  for (auto [key, value] : {std::pair{L"ConnectTimeOut", L"3"}, {L"RecvOrSendDataTimeOut", L"3"},
                            {L"IsLogEncode", L"0"}, {L"LogLevel", L"0"}}) {
    CIConfig::SetConfigValue(value, key, L"SDK");
  }
  CIConfig::InitConfigParam(nullptr);
}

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

namespace {

std::string AdminRequest(const std::wstring& method, const std::string& name, const std::string& query,
                         const std::string& body) {
  std::wstring headers;
  int status = -1;
  // The query is appended unchanged, so callers must encode values that hold reserved characters.
  const std::string path = "/__admin/hooks/" + name + (query.empty() ? "" : "?" + query);
  // Not a form: the emulator's server limits form bodies to a few kilobytes.
  tagSyncClientHTTPServerParam param(ServiceTest::HttpUrl(path), L"Content-Type: application/octet-stream\r\n", L"",
                                     method);
  // The body is set as bytes here, and the constructor's wide body stays empty, so file content
  // needs no text conversion.
  param.strBody = body;
  std::string reply = CHttpX::SyncClientHTTPServerExA(param, headers, nullptr, &status);
  // Looks for the code between spaces, as in HTTP/1.1 200 OK. A reply with an empty body therefore
  // looks the same to the caller as a failure.
  const bool ok = headers.find(L" 200 ") != std::wstring::npos || headers.find(L" 204 ") != std::wstring::npos;
  return status == 0 && ok ? reply : std::string();
}

}  // namespace

std::string ServiceTest::Hook(const std::string& name, const std::string& query) {
  return AdminRequest(L"GET", name, query, "");
}

std::string ServiceTest::PostHook(const std::string& name, const std::string& query, const std::string& body) {
  return AdminRequest(L"POST", name, query, body);
}

void ServiceTest::SignInAs(const std::string& account, const std::string& token) {
  PostHook("set-token", "account=" + account + "&token=" + token);
}

std::vector<std::wstring> HeaderLines(const std::wstring& block) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  // A: 1 CR LF B: 2 gives A: 1 here and B: 2 from the remainder after the loop. A block that ends
  // in a blank line also yields one empty entry.
  for (std::size_t end; (end = block.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
    lines.push_back(block.substr(start, end - start));
  }
  if (start < block.size()) lines.push_back(block.substr(start));
  return lines;
}
