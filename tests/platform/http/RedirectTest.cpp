#include <string>
#include <vector>

#include "NginxFixture.h"
#include "plat/http/HttpConfig.h"
#include "plat/http/HttpTypes.h"

namespace httptest {
namespace {

using plat::http::HttpConfig;

// The redirect check of these tests: it trusts the server reached as "localhost" over https.
bool TrustsLocalhostOverHttps(const std::string& url) { return url.starts_with("https://localhost:"); }

class HttpRedirectTest : public NginxTest {
 protected:
  void SetUp() override {
    NginxTest::SetUp();
    HttpConfig::shareInstance()->setCAFile(std::wstring(Server().CaFile().begin(), Server().CaFile().end()));
    HttpConfig::setCredentialFields({"X-Access-Token", "x-app-sessionid"});
    HttpConfig::setRedirectCheck(&TrustsLocalhostOverHttps);
  }
  void TearDown() override {
    HttpConfig::setCredentialFields({});
    HttpConfig::setRedirectCheck(nullptr);
    HttpConfig::shareInstance()->setCAFile(L"");
  }

  // The request with its credential fields (one empty) and a plain one.
  Outcome Send(const std::string& url, bool sync) {
    RecordingCallback callback;
    HttpRequest* request = MakeRequest(url, callback, sync);
    request->setValueForHttpHeaderField({{L"x-access-token", L"secret-token"},
                                         {L"x-app-sessionid", L""},
                                         {L"Authorization", L"Basic c2VjcmV0"},
                                         {L"x-plain", L"kept"}});
    if (client_.sendRequest(request) == 0 || !callback.WaitFor(1)) return Outcome{};
    return callback.Last();
  }

  static std::string Http(const std::string& host, const std::string& path) {
    return "http://" + host + ":" + std::to_string(Server().Port()) + path;
  }
  static std::string Https(const std::string& host, const std::string& path) {
    return "https://" + host + ":" + std::to_string(Server().TlsPort()) + path;
  }
  static std::string To(const std::string& from, const std::string& to) { return from + "?to=" + to; }
};

using plat::http::HttpRequest;

// Credential fields go with a redirect only to the first request's own origin or to an
// address the check trusts; the other fields go along everywhere. (Authorization, which
// curl itself keeps to the first origin, stays there even for a trusted one.)
TEST_F(HttpRedirectTest, CredentialsFollowOnlyToTrustedOrigins) {
  struct Case {
    const char* name;
    std::string url;
    bool credentials;
    bool authorization;
  };
  const Case cases[] = {
      {"same origin", Http("127.0.0.1", "/redirect"), true, true},
      {"same origin over https", To(Https("127.0.0.1", "/redirect-to"), Https("127.0.0.1", "/echo")), true, true},
      {"other host", To(Http("127.0.0.1", "/redirect-to"), Http("localhost", "/echo")), false, false},
      {"other scheme", To(Http("127.0.0.1", "/redirect-to"), Https("127.0.0.1", "/echo")), false, false},
      {"trusted host", To(Https("127.0.0.1", "/redirect-to"), Https("localhost", "/echo")), true, false},
  };
  for (bool sync : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sync ? " (sync)" : " (async)"));
      Outcome outcome = Send(c.url, sync);
      ASSERT_EQ(outcome.code, 0);
      const Echo echo = Echo::Parse(outcome.body);
      EXPECT_EQ(echo.requestLine, "GET /echo HTTP/1.1");
      EXPECT_EQ(echo.Values("x-access-token"), c.credentials ? std::vector<std::string>{"secret-token"}
                                                             : std::vector<std::string>{});
      EXPECT_EQ(echo.Values("x-app-sessionid"), c.credentials ? std::vector<std::string>{""} : std::vector<std::string>{});
      EXPECT_EQ(echo.Values("Authorization").size(), c.authorization ? 1u : 0u);
      EXPECT_EQ(echo.Values("x-plain"), std::vector<std::string>{"kept"});
    }
  }
}

// No request goes over http once one went over https, straight or after another hop.
TEST_F(HttpRedirectTest, NeverFromHttpsToHttp) {
  const std::string downgrades[] = {
      To(Https("127.0.0.1", "/redirect-to"), Http("127.0.0.1", "/echo")),
      To(Http("127.0.0.1", "/redirect-to"), To(Https("127.0.0.1", "/redirect-to"), Http("127.0.0.1", "/echo"))),
  };
  for (bool sync : {true, false}) {
    for (const std::string& url : downgrades) {
      SCOPED_TRACE(url + (sync ? " (sync)" : " (async)"));
      Outcome outcome = Send(url, sync);
      EXPECT_EQ(outcome.code, plat::http::HTTP_FAIL_REDIRECT);
      EXPECT_TRUE(outcome.body.empty());
    }
  }
}

}  // namespace
}  // namespace httptest
