#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "CurlFixture.h"
#include "service/LogFixture.h"
#include "plat/Tick.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"
#include "support/ManualClock.h"
#include "support/Nginx.h"
#include "support/ProcessClockScope.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using CurlRequest = CurlTest;

bool SendSync(tagSyncHttpRet& record, const std::wstring& url, const std::wstring& header = L"",
              const std::string& body = CurlTest::kPingBody, const std::wstring& method = L"POST") {
  tagSyncHttpRet* ret = &record;
  return CCurlNetRequest::sRequestEx(ret, url, header, method, body, true, nullptr, nullptr, nullptr, 1);
}

// A port nothing listens on.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// A synchronous request has filled its record when the send returns: status 0, the body as
// bytes and as text, the header block; the request went out with its method, headers and body.
TEST_F(CurlRequest, SynchronousRequestFillsRecord) {
  tagSyncHttpRet record;
  ASSERT_TRUE(SendSync(record, PingUrl(), L"Content-Type: text/xml\r\nx-deviceID: dev-1\r\nEmpty:\r\n"));
  EXPECT_EQ(record.nStatus, 0);
  EXPECT_THAT(record.strBodyA, HasSubstr("resultCode=\"0\""));
  EXPECT_THAT(record.strBody, HasSubstr(L"resultCode=\"0\""));
  EXPECT_THAT(record.strHeader, StartsWith(L"HTTP/1.1 200"));

  std::vector<support::JournalEntry> journal = Emu().Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].method, "POST");
  EXPECT_EQ(journal[0].path, "/lumoraApp/devapp/IPing");
  EXPECT_EQ(journal[0].Header("Content-Type"), "text/xml");
  EXPECT_EQ(journal[0].Header("x-deviceID"), "dev-1");
  EXPECT_EQ(journal[0].body, kPingBody);
}

// The engine applies the settings of the home it started in.
TEST_F(CurlRequest, EngineTakesSettingsOfItsHome) {
  const CNetConfig& config = Engine().GetNetConfig();
  EXPECT_EQ(config.m_nConnectTimeOut, 3);
  EXPECT_EQ(config.m_nRecvOrSendDataTimeOut, 2);
  EXPECT_EQ(config.m_setDownLoadCode, (std::set<int>{200, 206}));
}

// HTTPS peers are verified against the configured CA: the emulator's, named in the home's
// settings, is trusted; a server whose CA is not configured is refused.
TEST_F(CurlRequest, HttpsPeersAreVerifiedAgainstConfiguredCa) {
  tagSyncHttpRet trusted;
  ASSERT_TRUE(SendSync(trusted, plat::FromUtf8(Emu().HttpsBase()) + L"/lumoraApp/devapp/IPing"));
  EXPECT_EQ(trusted.nStatus, 0);
  EXPECT_THAT(trusted.strBody, HasSubstr(L"resultCode=\"0\""));

  support::Nginx other(support::Nginx::Options{.tls = true});
  ASSERT_TRUE(other.Running()) << other.Error();
  tagSyncHttpRet refused;
  ASSERT_TRUE(SendSync(refused, plat::FromUtf8(other.TlsUrl("/echo")), L"", "", L"GET"));
  EXPECT_EQ(refused.nStatus, -14);
}

// An empty method leaves the library's choice: GET without a body.
TEST_F(CurlRequest, EmptyMethodSendsGet) {
  tagSyncHttpRet record;
  ASSERT_TRUE(SendSync(record, Url("/__test/result?code=0"), L"", "", L""));
  EXPECT_EQ(record.nStatus, 0);
  ASSERT_EQ(Emu().Journal().size(), 1u);
  EXPECT_EQ(Emu().Journal()[0].method, "GET");
}

// An asynchronous request is accepted at once; its routine runs later on a library thread
// with the record's values and the request's operation code, and the record is freed.
TEST_F(CurlRequest, AsynchronousRequestCallsRoutineAndFreesRecord) {
  int callbackMark = 0;
  AsyncOutcome outcome;
  auto* record = new tagASyncHttpRet();
  record->nCallbackCode = 9123;
  tagSyncHttpRet* ret = record;
  ASSERT_TRUE(CCurlNetRequest::sRequestEx(ret, PingUrl(), L"", L"POST", kPingBody, false, &AsyncOutcome::Routine,
                                          &callbackMark, &outcome, 1));
  ASSERT_TRUE(outcome.Done());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_THAT(outcome.body, HasSubstr(L"resultCode=\"0\""));
  EXPECT_EQ(outcome.bytes.size(), outcome.body.size());
  EXPECT_EQ(outcome.callback, &callbackMark);
  EXPECT_EQ(outcome.userData, &outcome);
  EXPECT_THAT(outcome.headers, StartsWith(L"HTTP/1.1 200"));
  EXPECT_EQ(outcome.operationCode, 9123);
  EXPECT_FALSE(outcome.onCallerThread);
  EXPECT_EQ(outcome.calls, 1);
  for (int i = 0; i < 500 && CRequestHttpClient::LiveCount(CRequestHttpClient::KIND_HTTP) > 0; ++i) plat::Sleep(10);
  EXPECT_EQ(CRequestHttpClient::LiveCount(CRequestHttpClient::KIND_HTTP), 0u);
}

// Library failures reach the caller as result codes; connection failures and time-outs
// clear the network state, other failures set it.
TEST_F(CurlRequest, FailuresBecomeResultCodes) {
  struct Case {
    const char* name;
    std::wstring url;
    support::EmulatorFault fault;
    int status;
    int netState;
  } cases[] = {
      {"refused", L"http://127.0.0.1:" + std::to_wstring(ClosedPort()) + L"/x", {}, -10, 0},
      {"time-out", Url("/__test/result"), support::EmulatorFault::Delay("/__test/result", 5000), -14, 0},
      {"dropped", PingUrl(), support::EmulatorFault::Drop("/lumoraApp/devapp/IPing"), -19, 1},
      {"status 500", PingUrl(), support::EmulatorFault::Status("/lumoraApp/devapp/IPing", 500), -19, 1},
      {"bad url", L"ftp://127.0.0.1/x", {}, -13, 1},
  };
  for (Case& c : cases) {
    if (!c.fault.path.empty()) {
      ASSERT_TRUE(Emu().AddFault(c.fault)) << c.name;
    }
    CCurlNetRequest::ResetNetState(1 - c.netState);
    tagSyncHttpRet record;
    ASSERT_TRUE(SendSync(record, c.url, L"", "", L"GET")) << c.name;
    EXPECT_EQ(record.nStatus, c.status) << c.name;
    EXPECT_TRUE(record.strBody.empty() && record.strBodyA.empty() && record.strHeader.empty()) << c.name;
    EXPECT_EQ(CCurlNetRequest::GetNetState(), c.netState) << c.name;
  }
}

// A failed asynchronous request still calls its routine once, with the result code.
TEST_F(CurlRequest, AsynchronousFailureCallsRoutine) {
  AsyncOutcome outcome;
  tagSyncHttpRet* ret = new tagASyncHttpRet();
  std::wstring url = L"http://127.0.0.1:" + std::to_wstring(ClosedPort()) + L"/x";
  ASSERT_TRUE(CCurlNetRequest::sRequestEx(ret, url, L"", L"GET", "", false, &AsyncOutcome::Routine, nullptr, &outcome, 1));
  ASSERT_TRUE(outcome.Done());
  EXPECT_EQ(outcome.status, -10);
  EXPECT_TRUE(outcome.body.empty());
  EXPECT_EQ(outcome.calls, 1);
}

void Throwing(const std::wstring&, const std::string&, int, void*, void* userData, const std::wstring&) {
  static_cast<plat::Event*>(userData)->Set();
  throw std::runtime_error("routine failed");
}

// An exception from a completion routine stays inside the engine, which still frees the
// record.
TEST_F(CurlRequest, ThrowingRoutineIsContained) {
  plat::Event called(plat::Event::Mode::Manual);
  tagSyncHttpRet* ret = new tagASyncHttpRet();
  ASSERT_TRUE(CCurlNetRequest::sRequestEx(ret, PingUrl(), L"", L"POST", kPingBody, false, &Throwing, nullptr, &called, 1));
  ASSERT_EQ(called.Wait(20000), plat::WAIT_OBJECT_0);
  for (int i = 0; i < 500 && CRequestHttpClient::LiveCount(CRequestHttpClient::KIND_HTTP) > 0; ++i) plat::Sleep(10);
  EXPECT_EQ(CRequestHttpClient::LiveCount(CRequestHttpClient::KIND_HTTP), 0u);
}

// While stopped nothing is sent and the records stay as they were; afterwards requests go out.
TEST_F(CurlRequest, StoppedEngineRefusesAndResumes) {
  CCurlNetRequest::StopReq(1);
  tagSyncHttpRet record;
  record.nStatus = 77;
  EXPECT_FALSE(SendSync(record, PingUrl()));
  EXPECT_EQ(record.nStatus, 77);
  tagSyncHttpRet* async = new tagASyncHttpRet();
  EXPECT_FALSE(CCurlNetRequest::sRequestEx(async, PingUrl(), L"", L"POST", kPingBody, false, &AsyncOutcome::Routine,
                                           nullptr, nullptr, 1));
  delete async;
  std::wstring header = L"kept", body = L"kept";
  std::string bytes = "kept";
  EXPECT_EQ(SendMsgFun(PingUrl(), L"POST", L"", kPingBody, header, body, bytes), -1);
  EXPECT_EQ(header + body, L"keptkept");
  EXPECT_EQ(bytes, "kept");
  EXPECT_TRUE(Emu().Journal().empty());

  CCurlNetRequest::StopReq(0);
  EXPECT_EQ(SendMsgFun(PingUrl(), L"POST", L"", kPingBody, header, body, bytes), 0);
  EXPECT_THAT(body, HasSubstr(L"resultCode=\"0\""));
  EXPECT_THAT(header, StartsWith(L"HTTP/1.1 200"));
  EXPECT_EQ(Emu().Journal().size(), 1u);
}

// Records the engine cannot use are refused before anything is sent: none at all, or an
// asynchronous request with a record that has no place for its routine.
TEST_F(CurlRequest, UnusableRecordsAreRefused) {
  tagSyncHttpRet* none = nullptr;
  EXPECT_FALSE(CCurlNetRequest::sRequestEx(none, PingUrl(), L"", L"POST", "", true, nullptr, nullptr, nullptr, 1));
  tagSyncHttpRet plain;
  tagSyncHttpRet* ret = &plain;
  EXPECT_FALSE(CCurlNetRequest::sRequestEx(ret, PingUrl(), L"", L"POST", "", false, &AsyncOutcome::Routine, nullptr,
                                           nullptr, 1));
  EXPECT_TRUE(Emu().Journal().empty());
}

std::mutex g_hookLock;
std::vector<std::wstring> g_hookCodes;

void Hook(std::wstring code) {
  std::lock_guard hold(g_hookLock);
  g_hookCodes.push_back(code);
}

std::vector<std::wstring> TakeHookCodes() {
  std::lock_guard hold(g_hookLock);
  return std::exchange(g_hookCodes, {});
}

// The hook sees the configured result codes, in the attribute form of the service's replies
// and in the element form, exactly as listed (pieces are not trimmed).
TEST_F(CurlRequest, SpecialCodeHook) {
  CIConfig::SetConfigValue(L"9304, 200000413,9000", L"ResultSpecialCode", L"SDK");
  EXPECT_EQ(Engine().CheckResultIsSpecialCode(L"", L"<result resultCode=\"9304\"/>"), 0);  // no hook yet
  CCurlNetRequest::SetSpecialCodeCallBack(reinterpret_cast<void*>(&Hook));
  struct Case {
    std::wstring body;
    int called;
  } cases[] = {
      {L"<result resultCode=\"9304\"/>", 1},
      {L"<result><resultCode>9000</resultCode></result>", 1},
      {L"<result resultCode=\" 200000413\"/>", 1},
      {L"<result resultCode=\"200000413\"/>", 0},
      {L"<result resultCode=\"0\"/>", 0},
      {L"<result/>", 0},
      {L"<root><return>9304</return></root>", 0},
      {L"binary", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Engine().CheckResultIsSpecialCode(L"", c.body), c.called) << c.body;
  EXPECT_EQ(TakeHookCodes(), (std::vector<std::wstring>{L"9304", L"9000", L" 200000413"}));

  // Through a request, the hook has run when the synchronous send returns.
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code("/lumoraApp/devapp/IPing", 9304)));
  tagSyncHttpRet record;
  ASSERT_TRUE(SendSync(record, PingUrl()));
  EXPECT_EQ(TakeHookCodes(), std::vector<std::wstring>{L"9304"});

  CIConfig::SetConfigValue(L"", L"ResultSpecialCode", L"SDK");
  EXPECT_EQ(Engine().CheckResultIsSpecialCode(L"", L"<result resultCode=\"9304\"/>"), 0);
  CCurlNetRequest::SetSpecialCodeCallBack(nullptr);
}

// A reply the request asked to be compressed arrives inflated, and its text is decoded from
// UTF-8 only after inflation.
TEST_F(CurlRequest, GzipReplyIsInflatedThenDecoded) {
  tagSyncHttpRet record;
  ASSERT_TRUE(SendSync(record, Url("/__test/result?code=0"), L"Accept-Encoding: gzip,deflate\r\n", "", L"GET"));
  EXPECT_EQ(record.nStatus, 0);
  EXPECT_THAT(record.strHeader, HasSubstr(L"Content-Encoding: gzip"));
  EXPECT_THAT(record.strBodyA, HasSubstr("<desc>\xE4\xB8\xAD\xE6\x96\x87</desc>"));
  EXPECT_THAT(record.strBody, HasSubstr(L"<desc>\u4E2D\u6587</desc>"));

  tagSyncHttpRet plain;
  ASSERT_TRUE(SendSync(plain, Url("/__test/result?code=0"), L"", "", L"GET"));
  EXPECT_THAT(plain.strHeader, Not(HasSubstr(L"Content-Encoding")));
  EXPECT_EQ(plain.strBodyA, record.strBodyA);
}

// Header texts are logged with their credentials masked, bodies as their length.
TEST_F(CurlRequest, LogHidesCredentialsAndBodies) {
  CLog::m_bStop = 0;
  CLog::Instance()->SetLevel(0);
  tagSyncHttpRet record;
  const std::string body = "<ping>BODY-MARKER</ping>";
  ASSERT_TRUE(SendSync(record, PingUrl(), L"Authorization:Basic c2VjcmV0LXRva2Vu\r\nx-SKey: skey-value\r\n", body));
  std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
  CLog::StopLogInstance(nullptr);  // writes at once what is pending
  std::string log = WaitForFileText(path, "x-SKey");
  CLog::m_bStop = 0;
  EXPECT_THAT(log, HasSubstr("Authorization"));
  EXPECT_THAT(log, HasSubstr(std::to_string(body.size())));
  EXPECT_THAT(log, Not(HasSubstr("c2VjcmV0LXRva2Vu")));
  EXPECT_THAT(log, Not(HasSubstr("skey-value")));
  EXPECT_THAT(log, Not(HasSubstr("BODY-MARKER")));
}

// The state is read at once when a request got through; while it is 0 the reader waits up
// to a second of the process clock, sees a success that arrives meanwhile, and else gives 0.
TEST_F(CurlRequest, NetworkStateWaitsForSuccess) {
  support::ManualClock clock;
  support::ProcessClockScope scope(clock);
  CCurlNetRequest::ResetNetState(1);
  EXPECT_EQ(CCurlNetRequest::GetNetState(), 1);
  EXPECT_EQ(clock.WaitsBegun(), 0u);

  std::atomic<int> seen{-1};
  auto read = [&] { return std::thread([&] { seen = CCurlNetRequest::GetNetState(); }); };
  CCurlNetRequest::ResetNetState(0);
  std::thread succeeds = read();
  ASSERT_TRUE(clock.AwaitWaits(1));
  clock.Advance(999);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_EQ(seen, -1);
  tagSyncHttpRet record;
  SendSync(record, PingUrl());
  succeeds.join();
  EXPECT_EQ(seen, 1);

  CCurlNetRequest::ResetNetState(0);
  std::thread givesUp = read();
  ASSERT_TRUE(clock.AwaitWaits(2));
  clock.Advance(1000);
  givesUp.join();
  EXPECT_EQ(seen, 0);
}

// The size of a remote file by HEAD; -1 when the answer gives none.
TEST_F(CurlRequest, RemoteSizeByHead) {
  PutBlob("sized", Pattern(123457));
  EXPECT_EQ(CCurlNetRequest::GetDownLoadFileSizeEx(BlobUrl("sized")), 123457);
  EXPECT_EQ(CCurlNetRequest::GetDownLoadFileSizeEx(BlobUrl("missing")), -1);
  ASSERT_EQ(Emu().Journal().size(), 2u);
  EXPECT_EQ(Emu().Journal()[0].method, "HEAD");
}

// Concurrent size requests each read their own answer.
TEST_F(CurlRequest, ConcurrentSizeRequestsKeepTheirAnswers) {
  for (int i = 0; i < 8; ++i) PutBlob("s" + std::to_string(i), Pattern(1000 + i));
  std::vector<std::thread> threads;
  std::vector<plat::INT64> sizes(8, 0);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 5 && sizes[i] != -2; ++round) {
        plat::INT64 size = CCurlNetRequest::GetDownLoadFileSizeEx(BlobUrl("s" + std::to_string(i)));
        sizes[i] = size == 1000 + i ? size : -2;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sizes[i], 1000 + i) << i;
}

// Reply records are listed while they live; the slow-down factor grows with live records,
// failures of the last second of the process clock (a run of failures each within a second
// of the one before) and older transfers, and stops at 0.75.
TEST_F(CurlRequest, RegistryOfLiveRequests) {
  using Kind = CRequestHttpClient::Kind;
  support::ManualClock clock;
  support::ProcessClockScope scope(clock);
  EXPECT_EQ(CRequestHttpClient::LiveCount(Kind::KIND_HTTP), 0u);
  auto first = std::make_unique<tagSyncHttpRet>();
  clock.Advance(2);
  auto second = std::make_unique<tagSyncHttpRet>(nullptr, Kind::KIND_DOWNLOAD);
  clock.Advance(2);
  auto third = std::make_unique<tagSyncHttpRet>(nullptr, Kind::KIND_UPLOAD);
  EXPECT_EQ(CRequestHttpClient::LiveCount(Kind::KIND_HTTP), 1u);
  EXPECT_EQ(second->CountOlderTransfers(), 0);
  EXPECT_EQ(third->CountOlderTransfers(), 1);
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.05f + 0.01f);
  CRequestHttpClient::NoteFailure();
  CRequestHttpClient::NoteFailure();
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.2f + 0.05f + 0.01f);
  CRequestHttpClient::NoteSuccess();
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.1f + 0.05f + 0.01f);
  clock.Advance(999);
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.1f + 0.05f + 0.01f);
  clock.Advance(1);
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.05f + 0.01f);
  for (int i = 0; i < 20; ++i) CRequestHttpClient::NoteFailure();
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.75f);
  // A failure a second after the last counts alone: the earlier ones are over.
  clock.Advance(1000);
  CRequestHttpClient::NoteFailure();
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.1f + 0.05f + 0.01f);
  third->m_nSpeedAdapt = 0;
  EXPECT_FLOAT_EQ(third->GetSlowDownFactor(), 0.0f);
  first.reset();
  second.reset();
  EXPECT_EQ(CRequestHttpClient::LiveCount(Kind::KIND_HTTP), 0u);
  EXPECT_EQ(CRequestHttpClient::LiveCount(Kind::KIND_DOWNLOAD), 0u);
  EXPECT_EQ(third->CountOlderTransfers(), 0);
  third.reset();
}

// A transfer context takes the slow-down switch of the settings when it is made.
TEST_F(CurlRequest, TransfersReadTheSlowDownSwitch) {
  using Kind = CRequestHttpClient::Kind;
  CIConfig::SetConfigValue(L"0", L"UpDownLoadSpeedAdapt", L"SDK");
  auto off = std::make_unique<tagSyncHttpRet>(nullptr, Kind::KIND_UPLOAD);
  CIConfig::SetConfigValue(L"", L"UpDownLoadSpeedAdapt", L"SDK");
  auto on = std::make_unique<tagSyncHttpRet>(nullptr, Kind::KIND_UPLOAD);
  CRequestHttpClient::NoteFailure();
  EXPECT_EQ(off->m_nSpeedAdapt, 0);
  EXPECT_FLOAT_EQ(off->GetSlowDownFactor(), 0.0f);
  EXPECT_EQ(on->m_nSpeedAdapt, 1);
  EXPECT_GT(on->GetSlowDownFactor(), 0.0f);
  CRequestHttpClient::NoteSuccess();
}

}  // namespace
