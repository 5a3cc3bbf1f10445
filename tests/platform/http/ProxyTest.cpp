#include <cstdlib>

#include "NginxFixture.h"
#include "plat/http/HttpConfig.h"
#include "plat/http/HttpTypes.h"
#include "support/TinyProxy.h"

namespace httptest {
namespace {

using plat::http::HTTP_PROXY_HTTP;
using plat::http::HttpRequest;

constexpr wchar_t kUser[] = L"orvane";
constexpr wchar_t kPassword[] = L"pr0xy-pass";

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class HttpProxyTest : public NginxTest {
 protected:
  static void SetUpTestSuite() {
    NginxTest::SetUpTestSuite();
    proxy_ = std::make_unique<support::TinyProxy>(support::TinyProxy::Options{"orvane", "pr0xy-pass"});
  }
  static void TearDownTestSuite() {
    proxy_.reset();
    NginxTest::TearDownTestSuite();
  }
  void SetUp() override {
    NginxTest::SetUp();
    ASSERT_TRUE(proxy_->Running()) << proxy_->Error();
  }
  void TearDown() override { plat::http::HttpConfig::shareInstance()->setCAFile(L""); }

  int UseProxy(const std::wstring& password) {
    return client_.setDefaultProxy(Wide(proxy_->Address()), kUser, password, HTTP_PROXY_HTTP);
  }
  // Whether the request reached nginx through the proxy (tinyproxy adds a Via header).
  bool ViaProxy(const Outcome& outcome) { return !Echo::Parse(outcome.body).Values("Via").empty(); }

  inline static std::unique_ptr<support::TinyProxy> proxy_;
};

// A request goes through an HTTP proxy that wants Basic authentication.
TEST_F(HttpProxyTest, HttpThroughAuthenticatedProxy) {
  ASSERT_EQ(UseProxy(kPassword), 0);
  Outcome outcome = SendSync(client_, NewRequest(Url("/echo")));
  ASSERT_EQ(outcome.code, 0) << outcome.header;
  EXPECT_TRUE(ViaProxy(outcome));
  EXPECT_NE(proxy_->Log().find("/echo"), std::string::npos);
}

// Through the proxy's tunnel, the header block is the server's, not the proxy's answer.
TEST_F(HttpProxyTest, HttpsThroughTunnelKeepsServerHeaderBlock) {
  ASSERT_EQ(plat::http::HttpConfig::shareInstance()->setCAFile(Wide(Server().CaFile())), 0);
  ASSERT_EQ(UseProxy(kPassword), 0);
  Outcome outcome = SendSync(client_, NewRequest(Server().TlsUrl("/echo")));
  ASSERT_EQ(outcome.code, 0) << outcome.header;
  EXPECT_TRUE(outcome.header.starts_with("HTTP/1.1 200 OK\r\n")) << outcome.header;
  EXPECT_EQ(outcome.header.find("established"), std::string::npos);
  EXPECT_NE(proxy_->Log().find("CONNECT"), std::string::npos);
}

// The proxy's refusal is a failed status whose header block is the proxy's.
TEST_F(HttpProxyTest, WrongPasswordIsRefusedByProxy) {
  ASSERT_EQ(UseProxy(L"wrong"), 0);
  Outcome outcome = SendSync(client_, NewRequest(Url("/echo")));
  EXPECT_EQ(outcome.code, plat::http::HTTP_FAIL_STATUS);
  EXPECT_NE(outcome.header.find("\r\nServer: tinyproxy"), std::string::npos) << outcome.header;
}

TEST_F(HttpProxyTest, UnreachableProxyIsConnectFailure) {
  const std::wstring address = L"127.0.0.1:" + std::to_wstring(support::FreeLoopbackPort());
  ASSERT_EQ(client_.setDefaultProxy(address, L"", L"", HTTP_PROXY_HTTP), 0);
  EXPECT_EQ(SendSync(client_, NewRequest(Url("/echo"))).code, plat::http::HTTP_FAIL_CONNECT);
}

// Which proxy settings are taken; a refused one leaves the previous setting in force.
TEST_F(HttpProxyTest, ProxySettingsAreChecked) {
  struct Case {
    std::wstring address;
    unsigned type;
    int code;
  } cases[] = {
      {L"127.0.0.1:3128", 1, 0},
      {L"proxy.example", 2, 0},
      {L"[::1]:8080", 1, 0},
      {L"", 1, 0},
      {L"127.0.0.1:3128", 3, plat::http::HTTP_FAIL_PARAMETER},
      {L"http://127.0.0.1:3128", 1, plat::http::HTTP_FAIL_PARAMETER},
      {L"user:pw@127.0.0.1", 1, plat::http::HTTP_FAIL_PARAMETER},
      {L"127.0.0.1 3128", 1, plat::http::HTTP_FAIL_PARAMETER},
      {L"127.0.0.1\r\n", 1, plat::http::HTTP_FAIL_PARAMETER},
  };
  for (const Case& c : cases) EXPECT_EQ(client_.setDefaultProxy(c.address, L"", L"", c.type), c.code) << c.type;

  ASSERT_EQ(UseProxy(kPassword), 0);
  ASSERT_NE(client_.setDefaultProxy(L"http://elsewhere", L"", L"", HTTP_PROXY_HTTP), 0);
  EXPECT_TRUE(ViaProxy(SendSync(client_, NewRequest(Url("/echo")))));
}

// Type 0 means direct, whatever the address, and proxy variables of the environment are
// not followed.
TEST_F(HttpProxyTest, NoProxyMeansDirect) {
  const std::string dead = "http://127.0.0.1:" + std::to_string(support::FreeLoopbackPort());
  ::setenv("http_proxy", dead.c_str(), 1);
  ::setenv("HTTPS_PROXY", dead.c_str(), 1);
  ASSERT_EQ(client_.setDefaultProxy(Wide(proxy_->Address()), kUser, kPassword, 0), 0);
  Outcome outcome = SendSync(client_, NewRequest(Url("/echo")));
  ::unsetenv("http_proxy");
  ::unsetenv("HTTPS_PROXY");
  EXPECT_EQ(outcome.code, 0);
  EXPECT_FALSE(ViaProxy(outcome));
}

}  // namespace
}  // namespace httptest
