/*
 * Shares one emulator and one temporary home among the curl engine tests, and records what the
 * engine delivers to its callback. The environment's SetUp notes the main thread, starts the
 * emulator and applies the SDK settings before any test runs. Each CurlTest then resets the
 * emulator and the engine's state. Tests exchange blob files with the emulator's data directory,
 * and AsyncOutcome::Routine copies a finished request into the outcome passed as user data.
 */
#include "CurlFixture.h"

#include <thread>

#include "plat/Folders.h"
#include "server/src/config/IConfig.h"
#include "server/src/dispatch/OperationCodeScope.h"

namespace {

std::unique_ptr<support::TempHome> g_home;
std::unique_ptr<support::Emulator> g_emulator;
// Written once in SetUp and compared in Routine to tell whether a callback ran on the thread that
// runs the tests.
std::thread::id g_mainThread;

void SetSdk(const wchar_t* key, const wchar_t* value) { CIConfig::SetConfigValue(value, key, L"SDK"); }

}  // namespace

::testing::Environment* const kCurlEnvironment = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

void CurlEnvironment::SetUp() {
  g_mainThread = std::this_thread::get_id();
  g_home = std::make_unique<support::TempHome>();
  support::Emulator::Options options;
  options.clientHome = g_home->Path();
  g_emulator = std::make_unique<support::Emulator>(options);
  ASSERT_TRUE(g_emulator->Running()) << g_emulator->Error();
  CIConfig::SetConfigDir(L"");
  SetSdk(L"ConnectTimeOut", L"3");
  SetSdk(L"RecvOrSendDataTimeOut", L"2");
  SetSdk(L"DownLoadCode", L"200,206");
  SetSdk(L"UploadCode", L"200");
  SetSdk(L"IsLogEncode", L"0");
  SetSdk(L"LogLevel", L"0");
  CIConfig::InitConfigParam(nullptr);
}

// The emulator stops at exit, after the engine: the engine's client then has closed its
// kept-alive connections, which the emulator would otherwise wait for.
void CurlEnvironment::TearDown() {}

support::Emulator& CurlEnvironment::Emulator() { return *g_emulator; }

const support::TempHome& CurlEnvironment::Home() { return *g_home; }

void CurlTest::SetUp() {
  ASSERT_TRUE(Emu().Running());
  ASSERT_TRUE(Emu().Reset());
  CCurlNetRequest::StopReq(0);
  CCurlNetRequest::ResetNetState(0);
}

CCurlNetRequest& CurlTest::Engine() { return *CCurlNetRequest::Instance(); }

std::wstring CurlTest::Url(const std::string& path) { return plat::FromUtf8(Emu().HttpBase() + path); }

// The file on disk carries a "test-" prefix that the URL leaves out: name "a" is stored as
// blobs/test-a, while BlobUrl gives /__test/blob/a.
void CurlTest::PutBlob(const std::string& name, const std::string& bytes) {
  plat::MakeDirs(Emu().DataDir() + "/blobs");
  support::WriteFile(Emu().DataDir() + "/blobs/test-" + name, bytes);
}

std::string CurlTest::ReadBlob(const std::string& name) {
  return support::ReadFile(Emu().DataDir() + "/blobs/test-" + name);
}

std::wstring CurlTest::BlobUrl(const std::string& name, const std::string& query) {
  return Url("/__test/blob/" + name + (query.empty() ? "" : "?" + query));
}

// Repeatable filler: the same seed gives the same bytes, and a shorter pattern is a prefix of a
// longer one.
std::string CurlTest::Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // Takes the top byte because the low bits of this generator repeat quickly. With seed 0 the
    // first state is 0x41C67EA6, so the first byte is 0x41.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// The user data must point to an AsyncOutcome that outlives the request. A repeated delivery
// overwrites the fields but shows in the call count.
void AsyncOutcome::Routine(const std::wstring& body, const std::string& bytes, int status, void* callback,
                           void* userData, const std::wstring& headers) {
  auto* outcome = static_cast<AsyncOutcome*>(userData);
  outcome->body = body;
  outcome->bytes = bytes;
  outcome->status = status;
  outcome->callback = callback;
  outcome->userData = userData;
  outcome->headers = headers;
  // The operation code and the thread are read here because they describe the context of the
  // callback itself, which a test could not recover later.
  outcome->operationCode = OperationCodeScope::Current();
  outcome->onCallerThread = std::this_thread::get_id() == g_mainThread;
  ++outcome->calls;
  // Signalled last, so that a test waiting on it finds every field filled in.
  outcome->done.Set();
}
