#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "service/CannedServer.h"
#include "service/Compressed.h"
#include "service/HttpXFixture.h"
#include "plat/Tick.h"
#include "plat/Registry.h"
#include "server/src/dispatch/OperationCodeScope.h"

namespace {

using servicetest::CannedReply;
using servicetest::CannedServer;
using servicetest::Compressed;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr wchar_t kInternetSettings[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The one completion of an asynchronous WinInet request.
struct AsyncOutcome {
  std::mutex lock;
  std::condition_variable done;
  int calls = 0;
  int status = 0;
  std::wstring body;
  std::wstring headers;
  int code = 0;

  bool Wait(int ms) {
    std::unique_lock<std::mutex> guard(lock);
    return done.wait_for(guard, std::chrono::milliseconds(ms), [&] { return calls > 0; });
  }
};

void CompleteInto(const std::wstring& body, const std::string&, int status, void*, void* userData,
                  const std::wstring& headers) {
  auto* outcome = static_cast<AsyncOutcome*>(userData);
  std::lock_guard<std::mutex> guard(outcome->lock);
  ++outcome->calls;
  outcome->status = status;
  outcome->body = body;
  outcome->headers = headers;
  outcome->code = OperationCodeScope::Current();
  outcome->done.notify_all();
}

class HttpXWinInet : public HttpXTest {
 protected:
  void TearDown() override {
    unsetenv("http_proxy");
    plat::Registry::DeleteKey(plat::HKEY_CURRENT_USER, kInternetSettings);
  }

  static tagSyncClientHTTPServerParam Get(const std::string& url) {
    return tagSyncClientHTTPServerParam(plat::FromUtf8(url), L"", L"", L"GET");
  }
};

// A reply is read whole: status 0, the header block as it came, the body as text.
TEST_F(HttpXWinInet, SynchronousRequest) {
  std::wstring headers;
  int status = -99;
  const std::wstring body = CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(L"x-deviceID: d\r\n"), headers, status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(plat::ToUtf8(body), HasSubstr(kPingReply));
  EXPECT_THAT(plat::ToUtf8(headers), StartsWith("HTTP/1.1 200"));
  ASSERT_EQ(emulator_->Journal().size(), 1u);
  EXPECT_EQ(emulator_->Journal()[0].Header("x-deviceID"), "d");
}

// A failure is its code, in the status and as the reply text; the header block is empty
// when nothing was sent. An HTTP error page is a reply like any other.
TEST_F(HttpXWinInet, SynchronousFailures) {
  struct Case {
    const char* name;
    std::wstring url;
    int status;
  };
  const Case cases[] = {
      {"nobody listening", L"http://127.0.0.1:1/", HTTPX_ERR_WEB_BREAK},
      {"not a URL", L"no-url", HTTPX_ERR_PARSE_URL},
  };
  for (const Case& c : cases) {
    std::wstring headers = L"stale";
    int status = -99;
    const std::wstring body =
        CHttpX::SyncClientHTTPServerEx_WinInet2(tagSyncClientHTTPServerParam(c.url, L"", L"", L"GET"), headers, status);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(body, std::to_wstring(c.status)) << c.name;
    EXPECT_TRUE(headers.empty()) << c.name;
  }
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Status(kPingPath, 404)));
  std::wstring headers;
  int status = -99;
  CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(), headers, status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(plat::ToUtf8(headers), StartsWith("HTTP/1.1 404"));
}

// TLS peers are checked against the CA file of sdkconfig.ini: the emulator's passes.
TEST_F(HttpXWinInet, TrustsTheConfiguredCa) {
  std::wstring headers;
  int status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(L"", true), headers, status)),
              HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);
}

// A gzip reply is inflated as bytes and only then read as UTF-8, so text beyond ASCII
// survives; a reply whose stream is broken stays as it came.
TEST_F(HttpXWinInet, InflatesBytesBeforeDecoding) {
  const std::string text = "<r>\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80</r>";
  const std::string gzip = Compressed(text);
  CannedServer whole({CannedReply("200 OK", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n", gzip)});
  std::wstring headers;
  int status = -99;
  EXPECT_EQ(CHttpX::SyncClientHTTPServerEx_WinInet2(Get(whole.Url("/z")), headers, status), L"<r>\u4E2D\u6587 \U0001F600</r>");
  EXPECT_EQ(status, 0);

  const std::string broken = gzip.substr(0, gzip.size() / 2);
  CannedServer cut({CannedReply("200 OK", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(broken.size()) + "\r\n", broken)});
  const std::wstring body = CHttpX::SyncClientHTTPServerEx_WinInet2(Get(cut.Url("/z")), headers, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(body.find(L'\uFFFD'), std::wstring::npos);
}

// A reply cut short is a failed read (-19), not a whole reply.
TEST_F(HttpXWinInet, ReplyCutShortIsAReadFailure) {
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Drop(kPingPath, 5)));
  std::wstring headers;
  int status = -99;
  EXPECT_EQ(CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(), headers, status), L"-19");
  EXPECT_EQ(status, HTTPX_ERR_READ);
  EXPECT_THAT(plat::ToUtf8(headers), StartsWith("HTTP/1.1 200"));
}

// The older synchronous form reads the reply's bytes as UTF-16LE and ignores the stop switch.
TEST_F(HttpXWinInet, OlderFormReadsUtf16) {
  const std::string utf16 = plat::ToUtf16Le(L"ok \u4E2D");
  CannedServer server({CannedReply("200 OK", "Content-Length: " + std::to_string(utf16.size()) + "\r\n", utf16)});
  CHttpX::StopReq(1);
  std::wstring headers;
  int status = -99;
  EXPECT_EQ(CHttpX::SyncClientHTTPServerEx_WinInet(Get(server.Url("/u")), headers, status), L"ok \u4E2D");
  EXPECT_EQ(status, 0);
  CHttpX::StopReq(0);
}

// The asynchronous form completes once on a worker, inside a scope of the record's code.
TEST_F(HttpXWinInet, AsynchronousRequest) {
  const std::size_t workers = plat::DetachedWorkerCount();
  AsyncOutcome outcome;
  tagAsyncClientHTTPServerParam param(Url(kPingPath), L"", L"<ping/>", L"POST", &CompleteInto, nullptr, &outcome);
  param.nCallbackCode = 31;
  ASSERT_EQ(CHttpX::AsyncClientHTTPServer_WinInet(param), HTTPX_OK);
  ASSERT_TRUE(outcome.Wait(20000));
  EXPECT_TRUE(WaitForWorkers(workers));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_THAT(plat::ToUtf8(outcome.body), HasSubstr(kPingReply));
  EXPECT_THAT(plat::ToUtf8(outcome.headers), StartsWith("HTTP/1.1 200"));
  EXPECT_EQ(outcome.code, 31);
}

// A failed asynchronous request reports the WinInet error as text, with -10 for a break.
TEST_F(HttpXWinInet, AsynchronousFailure) {
  AsyncOutcome outcome;
  tagAsyncClientHTTPServerParam param(L"http://127.0.0.1:1/", L"", L"", L"GET", &CompleteInto, nullptr, &outcome);
  ASSERT_EQ(CHttpX::AsyncClientHTTPServer_WinInet(param), HTTPX_OK);
  ASSERT_TRUE(outcome.Wait(20000));
  EXPECT_EQ(outcome.status, HTTPX_ERR_WEB_BREAK);
  EXPECT_EQ(outcome.body, L"12029");
  EXPECT_TRUE(outcome.headers.empty());
  tagAsyncClientHTTPServerParam bad(L"no-url", L"", L"", L"GET", &CompleteInto, nullptr, &outcome);
  EXPECT_EQ(CHttpX::AsyncClientHTTPServer_WinInet(bad), HTTPX_ERR_PARSE_URL);
}

// ShutDown ends asynchronous requests still running; their workers end and no completion
// follows.
TEST_F(HttpXWinInet, ShutDownEndsRequestsInFlight) {
  CannedServer slow({CannedReply("200 OK", "Content-Length: 100000\r\n", std::string(100000, 'x')), 10, 200});
  const std::size_t workers = plat::DetachedWorkerCount();
  AsyncOutcome outcome;
  tagAsyncClientHTTPServerParam param(plat::FromUtf8(slow.Url("/s")), L"", L"", L"GET", &CompleteInto, nullptr, &outcome);
  ASSERT_EQ(CHttpX::AsyncClientHTTPServer_WinInet(param), HTTPX_OK);
  for (int waited = 0; slow.Connections() == 0 && waited < 10000; waited += 10) plat::Sleep(10);  // in flight
  CHttpX::ShutDown();
  EXPECT_TRUE(WaitForWorkers(workers, 5000));
  EXPECT_FALSE(outcome.Wait(0));  // the workers, which would report, have ended
}

// A named proxy gets the request with the absolute URL and Basic proxy authentication.
TEST_F(HttpXWinInet, NamedProxyWithCredentials) {
  CannedServer proxy({CannedReply("200 OK", "Content-Length: 2\r\n", "ok")});
  const std::string port = proxy.Url("").substr(std::string("http://127.0.0.1:").size());
  CHttpX::InitHttpX(L"127.0.0.1", plat::FromUtf8(port), L"user", L"pw", INTERNET_OPEN_TYPE_PROXY, 0);
  std::wstring headers;
  int status = -99;
  EXPECT_EQ(CHttpX::SyncClientHTTPServerEx_WinInet2(Get("http://service.invalid/p?q=1"), headers, status), L"ok");
  EXPECT_EQ(status, 0);
  EXPECT_THAT(proxy.LastRequest(), StartsWith("GET http://service.invalid/p?q=1 HTTP/1.1\r\n"));
  EXPECT_THAT(proxy.LastRequest(), HasSubstr("\r\nProxy-Authorization: Basic dXNlcjpwdw==\r\n"));
}

// Access type 0 takes the system proxy of the registry store; direct access ignores the
// proxy the environment names.
TEST_F(HttpXWinInet, SystemProxyAndDirectAccess) {
  CannedServer proxy({CannedReply("200 OK", "Content-Length: 5\r\n", "proxy")});
  const std::string address = proxy.Url("").substr(std::string("http://").size());
  ASSERT_EQ(plat::Registry::SetDword(plat::HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", 1), plat::ERROR_SUCCESS);
  ASSERT_EQ(plat::Registry::SetString(plat::HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", plat::FromUtf8(address)),
            plat::ERROR_SUCCESS);
  CHttpX::InitHttpX(L"", L"", L"", L"", INTERNET_OPEN_TYPE_PRECONFIG, 0);
  std::wstring headers;
  int status = -99;
  EXPECT_EQ(CHttpX::SyncClientHTTPServerEx_WinInet2(Get("http://service.invalid/"), headers, status), L"proxy");
  EXPECT_EQ(proxy.Connections(), 1);

  setenv("http_proxy", ("http://" + address).c_str(), 1);
  CHttpX::InitHttpX(L"", L"", L"", L"", INTERNET_OPEN_TYPE_DIRECT, 0);
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(), headers, status)), HasSubstr(kPingReply));
  EXPECT_EQ(proxy.Connections(), 1);
}

// Without a system proxy in the store, access type 0 leaves the choice to the environment.
TEST_F(HttpXWinInet, SystemProxyFromTheEnvironment) {
  CannedServer proxy({CannedReply("200 OK", "Content-Length: 3\r\n", "env")});
  setenv("http_proxy", proxy.Url("").c_str(), 1);
  CHttpX::InitHttpX(L"", L"", L"", L"", INTERNET_OPEN_TYPE_PRECONFIG, 0);
  std::wstring headers;
  int status = -99;
  EXPECT_EQ(CHttpX::SyncClientHTTPServerEx_WinInet2(Get("http://service.invalid/"), headers, status), L"env");
}

// The proxy asks for credentials: they are set on the request and it goes out again.
TEST_F(HttpXWinInet, CredentialsForAProxyThatAsks) {
  CannedServer proxy({CannedReply("200 OK", "Content-Length: 2\r\n", "ok")});
  CHttpX::InitHttpX(L"127.0.0.1", L"1", L"user", L"pw", INTERNET_OPEN_TYPE_DIRECT, 0);
  CWinInetRequest request;
  CWinInetRequest::Options options;
  options.url = plat::FromUtf8(proxy.Url("/p"));
  options.proxy.accessType = INTERNET_OPEN_TYPE_PROXY;
  options.proxy.name = plat::FromUtf8(proxy.Url("").substr(std::string("http://").size()));
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  EXPECT_TRUE(CHttpX::IsUnauthorizedInputPwd(&request, L"<again>\u4E2D</again>"));
  EXPECT_THAT(proxy.LastRequest(), HasSubstr("\r\nProxy-Authorization: Basic dXNlcjpwdw==\r\n"));
  EXPECT_THAT(proxy.LastRequest(), HasSubstr("\r\n\r\n<again>\xE4\xB8\xAD</again>"));
}

}  // namespace
