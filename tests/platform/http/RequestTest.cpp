#include <thread>

#include "NginxFixture.h"
#include "plat/Text.h"
#include "plat/http/HttpTypes.h"
#include "support/ServerProcess.h"

namespace httptest {
namespace {

using plat::http::HttpRequest;

class HttpRequestTest : public NginxTest {};

// Sync and async differ only in where the callback runs.
class HttpRequestModeTest : public NginxTest, public ::testing::WithParamInterface<bool> {
 protected:
  Outcome Send(HttpRequest* request) {
    request->setCallbackHandle(&callback_);
    request->syncExecute(GetParam());
    const std::int64_t id = client_.sendRequest(request);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(callback_.WaitFor(1));
    Outcome outcome = callback_.Last();
    EXPECT_EQ(outcome.id, id);
    EXPECT_EQ(outcome.thread == std::this_thread::get_id(), GetParam()) << "sync callbacks run on the sender";
    return outcome;
  }
  RecordingCallback callback_;
};

INSTANTIATE_TEST_SUITE_P(HttpSyncAndAsync, HttpRequestModeTest, ::testing::Bool());

// A GET returns the file and the whole header block, status line first, CR LF lines.
TEST_P(HttpRequestModeTest, GetReturnsBodyAndHeaderBlock) {
  Server().AddFile("hello.txt", "hello, world\n");
  HttpRequest* request = NewRequest(Url("/hello.txt"));
  int context = 0;
  request->setUserData(&context);
  Outcome outcome = Send(request);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.body, "hello, world\n");
  EXPECT_EQ(outcome.userData, &context);
  EXPECT_TRUE(outcome.header.starts_with("HTTP/1.1 200 OK\r\n")) << outcome.header;
  EXPECT_TRUE(outcome.header.ends_with("\r\n\r\n"));
  EXPECT_NE(outcome.header.find("\r\nContent-Length: 13\r\n"), std::string::npos);
}

// A POST sends the body unchanged and the reply body comes back.
TEST_P(HttpRequestModeTest, PostSendsBody) {
  HttpRequest* request = NewRequest(Url("/echo"));
  const std::string body = "<req><a>1</a></req>" + Pattern(5000);
  request->setPostData(body);
  Outcome outcome = Send(request);
  ASSERT_EQ(outcome.code, 0);
  Echo echo = Echo::Parse(outcome.body);
  EXPECT_EQ(echo.requestLine, "POST /echo HTTP/1.1");
  EXPECT_EQ(echo.body, body);
}

// Which method goes out for each combination of method and body.
TEST_F(HttpRequestTest, MethodFollowsSettingAndBody) {
  struct Case {
    std::wstring method;
    std::string body;
    std::string requestLine;
  } cases[] = {
      {L"", "", "GET /echo HTTP/1.1"},
      {L"", "x=1", "POST /echo HTTP/1.1"},
      {L"POST", "", "POST /echo HTTP/1.1"},
      {L"PUT", "data", "PUT /echo HTTP/1.1"},
      {L"DELETE", "", "DELETE /echo HTTP/1.1"},
  };
  for (const Case& c : cases) {
    HttpRequest* request = NewRequest(Url("/echo"));
    request->setMethod(c.method);
    request->setPostData(c.body);
    Outcome outcome = SendSync(client_, request);
    ASSERT_EQ(outcome.code, 0);
    Echo echo = Echo::Parse(outcome.body);
    EXPECT_EQ(echo.requestLine, c.requestLine);
    EXPECT_EQ(echo.body, c.body) << c.requestLine;
  }
}

// HEAD gives the size of a file in the header block and no body.
TEST_F(HttpRequestTest, HeadGivesSizeWithoutBody) {
  Server().AddFile("big.bin", Pattern(123457));
  HttpRequest* request = NewRequest(Url("/big.bin"));
  request->setMethod(L"HEAD");
  Outcome outcome = SendSync(client_, request);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(outcome.body.empty());
  EXPECT_NE(outcome.header.find("\r\nContent-Length: 123457\r\n"), std::string::npos) << outcome.header;
}

// A status of 400 and above fails with the header block kept and no body.
TEST_F(HttpRequestTest, ErrorStatusFailsWithHeaderBlock) {
  Outcome outcome = SendSync(client_, NewRequest(Url("/missing.txt")));
  EXPECT_EQ(outcome.code, plat::http::HTTP_FAIL_STATUS);
  EXPECT_TRUE(outcome.header.starts_with("HTTP/1.1 404 Not Found\r\n")) << outcome.header;
  EXPECT_TRUE(outcome.body.empty());
}

// A redirect is followed and only the final response's header block is kept.
TEST_F(HttpRequestTest, RedirectKeepsLastHeaderBlock) {
  Outcome outcome = SendSync(client_, NewRequest(Url("/redirect")));
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(outcome.header.starts_with("HTTP/1.1 200 OK\r\n")) << outcome.header;
  EXPECT_EQ(outcome.header.find("302"), std::string::npos);
  EXPECT_EQ(Echo::Parse(outcome.body).requestLine, "GET /echo HTTP/1.1");
}

TEST_F(HttpRequestTest, EndlessRedirectsFail) {
  EXPECT_EQ(SendSync(client_, NewRequest(Url("/redirect-loop"))).code, plat::http::HTTP_FAIL_REDIRECT);
}

// Characters outside ASCII in a URL go out percent-encoded as UTF-8.
TEST_F(HttpRequestTest, NonAsciiUrlIsPercentEncoded) {
  auto* request = new HttpRequest;
  request->setFullPath(plat::FromUtf8(Url("/echo?name=\xE6\x96\x87\xE4\xBB\xB6")));
  Outcome outcome = SendSync(client_, request);
  ASSERT_EQ(outcome.code, 0);
  EXPECT_EQ(Echo::Parse(outcome.body).requestLine, "GET /echo?name=%E6%96%87%E4%BB%B6 HTTP/1.1");
}

// Bad requests are accepted and then fail through the callback, sync or async alike.
TEST_F(HttpRequestTest, BadRequestsFailWithTheirCode) {
  struct Case {
    std::string url;
    std::wstring method;
    std::map<std::wstring, std::wstring> headers;
    int code;
  } cases[] = {
      {"ftp://127.0.0.1/file", L"", {}, plat::http::HTTP_FAIL_URL},
      {"file:///etc/passwd", L"", {}, plat::http::HTTP_FAIL_URL},
      {"not a url", L"", {}, plat::http::HTTP_FAIL_URL},
      {Url("/a b"), L"", {}, plat::http::HTTP_FAIL_URL},
      {Url("/a\r\nX-Injected: 1"), L"", {}, plat::http::HTTP_FAIL_URL},
      {Url("/echo"), L"GE T", {}, plat::http::HTTP_FAIL_PARAMETER},
      {Url("/echo"), L"", {{L"Bad Name", L"1"}}, plat::http::HTTP_FAIL_ADD_HEADER},
      {Url("/echo"), L"", {{L"X-Split", L"1\r\nX-Injected: 1"}}, plat::http::HTTP_FAIL_ADD_HEADER},
      {Url("/echo"), L"", {{L"Content-Length", L"12x"}}, plat::http::HTTP_FAIL_ADD_HEADER},
  };
  for (bool sync : {true, false}) {
    for (const Case& c : cases) {
      RecordingCallback callback;
      HttpRequest* request = MakeRequest(c.url, callback, sync);
      request->setMethod(c.method);
      request->setValueForHttpHeaderField(c.headers);
      ASSERT_GT(client_.sendRequest(request), 0);
      ASSERT_TRUE(callback.WaitFor(1));
      EXPECT_EQ(callback.Last().code, c.code) << c.url << " sync " << sync;
    }
  }
}

// Refused requests stay with the sender: none, without a callback, or sent before.
TEST_F(HttpRequestTest, RefusedRequestsStayWithSender) {
  EXPECT_EQ(client_.sendRequest(nullptr), 0);
  HttpRequest request;  // on the stack: the library must not delete it
  request.setFullPath(L"http://127.0.0.1/");
  EXPECT_EQ(client_.sendRequest(&request), 0);
  EXPECT_EQ(request.getRequestID(), 0);

  RecordingCallback callback;
  std::int64_t resent = -1;
  callback.SetHook([&](HttpRequest* sent) { resent = client_.sendRequest(sent); });
  ASSERT_GT(client_.sendRequest(MakeRequest(Url("/echo"), callback, true)), 0);
  EXPECT_EQ(resent, 0);
}

// Nothing listening on the port is a connection failure.
TEST_F(HttpRequestTest, ClosedPortIsConnectFailure) {
  const int port = support::FreeLoopbackPort();
  Outcome outcome = SendSync(client_, NewRequest("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(outcome.code, plat::http::HTTP_FAIL_CONNECT);
}

}  // namespace
}  // namespace httptest
