#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "service/HttpXFixture.h"
#include "http/curl/RequestHttpClient.h"
#include "plat/Tick.h"
#include "server/src/dispatch/OperationCodeScope.h"

namespace {

// True once the engine holds no request record (within 10 s): every completion that can
// still come has come, for the engine frees a record after its completion.
bool EngineIdle() {
  for (int waited = 0; CRequestHttpClient::LiveCount(CRequestHttpClient::KIND_HTTP) > 0; waited += 10) {
    if (waited >= 10000) return false;
    plat::Sleep(10);
  }
  return true;
}

using ::testing::HasSubstr;
using ::testing::StartsWith;

// What completion routines and callbacks received, and on which thread.
struct Completions {
  struct Call {
    std::wstring body;
    std::string bytes;
    int status = 0;
    void* callback = nullptr;
    void* userData = nullptr;
    std::wstring headers;
    int code = 0;
    std::thread::id thread;
  };

  void Add(Call call) {
    std::lock_guard<std::mutex> guard(lock);
    calls.push_back(std::move(call));
    changed.notify_all();
  }

  // The calls once there are count of them, or after 20 s.
  std::vector<Call> WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait_for(guard, std::chrono::seconds(20), [&] { return calls.size() >= count; });
    return calls;
  }

  std::mutex lock;
  std::condition_variable changed;
  std::vector<Call> calls;
};

Completions* g_completions = nullptr;

void Complete(const std::wstring& body, const std::string& bytes, int status, void* callback, void* userData,
              const std::wstring& headers) {
  g_completions->Add({body, bytes, status, callback, userData, headers, OperationCodeScope::Current(),
                      std::this_thread::get_id()});
}

class HttpXFacade : public HttpXTest {
 protected:
  void SetUp() override {
    HttpXTest::SetUp();
    g_completions = &completions_;
  }

  Completions completions_;
};

// The synchronous forms give the same exchange: the wide body, the header block with the
// status line first, the bytes as they arrived, and status 0.
TEST_F(HttpXFacade, SynchronousForms) {
  int status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServer(Ping(), &status)), HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);

  std::wstring headers;
  std::string raw;
  status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServerEx(Ping(), headers, &raw, &status)), HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);
  EXPECT_THAT(plat::ToUtf8(headers), StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(raw, HasSubstr(kPingReply));

  EXPECT_THAT(CHttpX::SyncClientHTTPServerA(Ping()), HasSubstr(kPingReply));
  headers.clear();
  EXPECT_THAT(CHttpX::SyncClientHTTPServerExA(Ping(), headers), HasSubstr(kPingReply));
  EXPECT_FALSE(headers.empty());
  EXPECT_EQ(emulator_->Journal().size(), 4u);
}

// The facade adds nothing: the record's header lines, method and body go out as they are.
TEST_F(HttpXFacade, SendsTheRecordAsItIs) {
  tagSyncClientHTTPServerParam param = Ping(L"x-deviceID: dev-7\r\nContent-Type: text/xml\r\n");
  param.SetBody(L"<ping>\u4E2D</ping>");
  int status = -99;
  CHttpX::SyncClientHTTPServer(param, &status);
  ASSERT_EQ(status, 0);
  const std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].method, "POST");
  EXPECT_EQ(journal[0].Header("x-deviceID"), "dev-7");
  EXPECT_EQ(journal[0].Header("Content-Type"), "text/xml");
  EXPECT_EQ(journal[0].body, "<ping>\xE4\xB8\xAD</ping>");
}

// Stopped, both engines refuse at once: status -1, empty body, the other outputs as they
// were, nothing sent, no completion; StopReq(0) lets requests through again.
TEST_F(HttpXFacade, StopSwitchRefusesThenReleases) {
  CHttpX::StopReq(1);
  std::wstring headers = L"untouched";
  std::string raw = "untouched";
  int status = 0;
  EXPECT_TRUE(CHttpX::SyncClientHTTPServerEx(Ping(), headers, &raw, &status).empty());
  EXPECT_EQ(status, -1);
  EXPECT_EQ(headers, L"untouched");
  EXPECT_EQ(raw, "untouched");
  status = 0;
  EXPECT_TRUE(CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(), headers, status).empty());
  EXPECT_EQ(status, -1);
  EXPECT_EQ(headers, L"untouched");
  tagAsyncClientHTTPServerParam async(Url(kPingPath), L"", L"<ping/>", L"POST", &Complete, nullptr, nullptr);
  EXPECT_EQ(CHttpX::AsyncClientHTTPServer(async), -1);
  EXPECT_EQ(CHttpX::AsyncClientHTTPServer_WinInet(async), -1);
  EXPECT_TRUE(emulator_->Journal().empty());

  CHttpX::StopReq(0);
  status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServer(Ping(), &status)), HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(EngineIdle());
  EXPECT_TRUE(completions_.calls.empty());
}

// An asynchronous request returns before the reply; its record may go at once. The
// completion runs once, on another thread, with the caller's pointers and inside a scope of
// the record's operation code.
TEST_F(HttpXFacade, AsynchronousRequestCompletesOnce) {
  int callback = 0, user = 0;
  {
    tagAsyncClientHTTPServerParam param(Url(kPingPath), L"", L"<ping/>", L"POST", &Complete, &callback, &user);
    param.nCallbackCode = 4711;
    ASSERT_EQ(CHttpX::AsyncClientHTTPServer(param), 0);
  }
  const std::vector<Completions::Call> calls = completions_.WaitFor(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].status, 0);
  EXPECT_THAT(plat::ToUtf8(calls[0].body), HasSubstr(kPingReply));
  EXPECT_THAT(calls[0].bytes, HasSubstr(kPingReply));
  EXPECT_THAT(plat::ToUtf8(calls[0].headers), StartsWith("HTTP/1.1 200"));
  EXPECT_EQ(calls[0].callback, &callback);
  EXPECT_EQ(calls[0].userData, &user);
  EXPECT_EQ(calls[0].code, 4711);
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
  ASSERT_TRUE(EngineIdle());
  EXPECT_EQ(completions_.WaitFor(1).size(), 1u);
}

// A failed exchange reaches the completion as a non-zero status with an empty body.
TEST_F(HttpXFacade, AsynchronousFailureReachesTheCompletion) {
  tagAsyncClientHTTPServerParam param(L"http://127.0.0.1:1/x", L"", L"", L"GET", &Complete, nullptr, nullptr);
  ASSERT_EQ(CHttpX::AsyncClientHTTPServer(param), 0);
  const std::vector<Completions::Call> calls = completions_.WaitFor(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].status, 0);
  EXPECT_TRUE(calls[0].body.empty());
}

// A reply of status 400 or more is the engine's -19; a request that takes status replies
// gets it as a reply (status 0, the status line, an empty body), on both roads.
TEST_F(HttpXFacade, StatusRepliesReachCallersWithRulesPerStatus) {
  for (const int code : {404, 412, 500}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Status(kPingPath, code)));
    std::wstring headers;
    int status = 0;
    EXPECT_TRUE(CHttpX::SyncClientHTTPServerEx(Ping(), headers, nullptr, &status).empty());
    EXPECT_EQ(status, -19);

    ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Status(kPingPath, code)));
    tagSyncClientHTTPServerParam param = Ping();
    param.bStatusReply = true;
    status = -99;
    EXPECT_TRUE(CHttpX::SyncClientHTTPServerEx(param, headers, nullptr, &status).empty());
    EXPECT_EQ(status, 0);
    EXPECT_THAT(plat::ToUtf8(headers), StartsWith("HTTP/1.1 " + std::to_string(code)));
  }
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Status(kPingPath, 412)));
  tagAsyncClientHTTPServerParam async(Url(kPingPath), L"", L"<ping/>", L"POST", &Complete, nullptr, nullptr);
  async.bStatusReply = true;
  ASSERT_EQ(CHttpX::AsyncClientHTTPServer(async), 0);
  const std::vector<Completions::Call> calls = completions_.WaitFor(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].status, 0);
  EXPECT_TRUE(calls[0].body.empty());
  EXPECT_THAT(plat::ToUtf8(calls[0].headers), StartsWith("HTTP/1.1 412"));
}

// A reply the header block asks to be gzipped arrives inflated on both engines.
TEST_F(HttpXFacade, GzipRepliesArriveInflated) {
  const std::wstring gzip = L"Accept-Encoding: gzip,deflate\r\n";
  int status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServer(Ping(gzip), &status)), HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);
  std::wstring headers;
  status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(gzip), headers, status)), HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);
  EXPECT_THAT(plat::ToUtf8(headers), HasSubstr("Content-Encoding: gzip"));
}

ConnectUrlReturnCallBack ProbeCallback() {
  return [](int status, const tagConnectUrlReturnRet& ret) {
    g_completions->Add({ret.strReply, {}, status, nullptr, nullptr, {}, 0, std::this_thread::get_id()});
  };
}

// The URL probe: with a callback the reply text arrives with status 0, and an unreachable
// server shows as status 0 with an empty text; without one the text is stored at once.
TEST_F(HttpXFacade, UrlProbe) {
  tagConnectUrlReturnParam reachable{Url(kPingPath), L"<ping/>", L"", L"POST"};
  tagConnectUrlReturnParam unreachable{L"http://127.0.0.1:1/", L"", L"", L"GET"};
  tagConnectUrlReturnRet ret;
  EXPECT_EQ(CHttpX::ConnectUrlReturn(reachable, ret, ProbeCallback()), 0);
  EXPECT_EQ(CHttpX::ConnectUrlReturn(unreachable, ret, ProbeCallback()), 0);
  std::vector<Completions::Call> calls = completions_.WaitFor(2);
  ASSERT_EQ(calls.size(), 2u);
  for (const Completions::Call& call : calls) EXPECT_EQ(call.status, 0);
  const bool firstIsReply = !calls[0].body.empty();
  EXPECT_THAT(plat::ToUtf8(calls[firstIsReply ? 0 : 1].body), HasSubstr(kPingReply));
  EXPECT_TRUE(calls[firstIsReply ? 1 : 0].body.empty());
  EXPECT_TRUE(ret.strReply.empty());

  EXPECT_EQ(CHttpX::ConnectUrlReturn(reachable, ret, nullptr), 0);
  EXPECT_THAT(plat::ToUtf8(ret.strReply), HasSubstr(kPingReply));
  EXPECT_EQ(CHttpX::ConnectUrlReturn(unreachable, ret, nullptr), 0);
  EXPECT_TRUE(ret.strReply.empty());
}

// Without a callback the download runs on the caller's thread and answers -1 even when it
// succeeded; the record holds the outcome, and the text stays empty after a failure.
TEST_F(HttpXFacade, DownloadToStringOnTheCallersThread) {
  tagDownloadToStringParam param;
  param.strUrl = Url(kPingPath);
  param.strBody = L"<ping/>";
  EXPECT_EQ(CHttpX::DownloadToString(param), -1);
  EXPECT_EQ(param.ret.nStatus, 0);
  EXPECT_THAT(plat::ToUtf8(param.ret.strResult), HasSubstr(kPingReply));
  const std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].method, "GET");
  EXPECT_EQ(journal[0].body, "<ping/>");

  param.strUrl = L"http://127.0.0.1:1/";
  EXPECT_EQ(CHttpX::DownloadToString(param), -1);
  EXPECT_NE(param.ret.nStatus, 0);
  EXPECT_TRUE(param.ret.strResult.empty());
}

// With a callback the download runs on a registered worker, which shutdown can wait for;
// the caller's record is left as it was.
TEST_F(HttpXFacade, DownloadToStringOnAWorker) {
  tagDownloadToStringParam param;
  param.strUrl = Url(kPingPath);
  param.strBody = L"<ping/>";
  const std::size_t workers = plat::DetachedWorkerCount();
  param.pfnCallBack = [](tagDownloadToStringRet* ret) {
    g_completions->Add({ret->strResult, {}, ret->nStatus, nullptr, nullptr, {}, 0, std::this_thread::get_id()});
  };
  ASSERT_EQ(CHttpX::DownloadToString(param), 0);
  const std::vector<Completions::Call> calls = completions_.WaitFor(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].status, 0);
  EXPECT_THAT(plat::ToUtf8(calls[0].body), HasSubstr(kPingReply));
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
  EXPECT_TRUE(WaitForWorkers(workers));
  EXPECT_TRUE(param.ret.strResult.empty());
}

// Transfers without a task are refused.
TEST_F(HttpXFacade, TransfersNeedATask) {
  EXPECT_EQ(CHttpX::AsyncDownLoadHttpFile(nullptr), -1);
  EXPECT_EQ(CHttpX::AsyncUploadHttpFile(nullptr), -1);
  EXPECT_EQ(CHttpX::SyncDownLoadHttpFileEx(nullptr, L"GET"), -1);
}

}  // namespace
