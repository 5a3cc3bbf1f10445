/*
 * Plants recognisable secrets in requests and proxy settings, then searches the lines the library
 * logs for them. The log callback is a free function, so it gathers lines in globals guarded by a
 * mutex, and the test works on a copy. Nothing clears those globals, so the last check compares
 * line counts from before and after the callback is removed.
 */
#include <mutex>

#include "NginxFixture.h"
#include "plat/Text.h"
#include "plat/http/HttpConfig.h"
#include "plat/http/HttpTypes.h"
#include "support/TinyProxy.h"

namespace httptest {
namespace {

using plat::http::HttpConfig;
using plat::http::HttpRequest;

std::mutex g_lock;
std::vector<std::string> g_lines;

void Collect(int level, const char* file, int line, const char* function, const char* text) {
  std::lock_guard guard(g_lock);
  const bool wellFormed = level >= 0 && level <= 5 && file != nullptr && line > 0 && function != nullptr;
  // A bad argument only marks the line; the test fails on the mark later, outside the callback.
  g_lines.push_back((wellFormed ? "" : "MALFORMED ") + std::string(text));
}

std::vector<std::string> Lines() {
  std::lock_guard guard(g_lock);
  return g_lines;
}

class HttpLogTest : public NginxTest {
 protected:
  // The callback sits in the shared configuration, so it is removed even when an assertion ends
  // the test early.
  void TearDown() override { HttpConfig::shareInstance()->SetLogCallBack(nullptr); }
};

// Log lines name the requests but never carry a body, a header value, a query, a cookie
// or a proxy password, whether the request succeeds or fails; without a callback nothing
// is logged.
TEST_F(HttpLogTest, LinesCarryNoSecrets) {
  support::TinyProxy proxy({"loguser", "proxy-secret-pw"});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  HttpConfig::shareInstance()->SetLogCallBack(&Collect);

  SendSync(client_, NewRequest(Url("/set-cookie?name=SID&value=cookie-secret-val")));
  auto secretRequest = [&] {
    HttpRequest* request = NewRequest(Url("/echo?token=query-secret"));
    request->setValueForHttpHeaderField({{L"Authorization", L"Bearer header-secret"}});
    request->setPostData("body-secret");
    return SendSync(client_, request).code;
  };
  EXPECT_EQ(secretRequest(), 0);
  const std::wstring address = plat::FromUtf8(proxy.Address());
  client_.setDefaultProxy(address, L"loguser", L"proxy-secret-pw", plat::http::HTTP_PROXY_HTTP);
  EXPECT_EQ(secretRequest(), 0);
  client_.setDefaultProxy(address, L"loguser", L"wrong-secret-pw", plat::http::HTTP_PROXY_HTTP);
  EXPECT_NE(secretRequest(), 0);

  std::vector<std::string> lines = Lines();
  // Four requests were sent; stopping on fewer also keeps lines.back() below off an empty vector.
  ASSERT_GE(lines.size(), 4u);
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.starts_with("MALFORMED")) << line;
    // The fragment secret-pw matches both the right and the wrong proxy password.
    for (const char* secret : {"cookie-secret", "query-secret", "header-secret", "body-secret", "secret-pw"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  EXPECT_NE(lines.back().find("/echo"), std::string::npos) << lines.back();

  HttpConfig::shareInstance()->SetLogCallBack(nullptr);
  SendSync(client_, NewRequest(Url("/echo")));
  EXPECT_EQ(Lines().size(), lines.size());
}

}  // namespace
}  // namespace httptest
