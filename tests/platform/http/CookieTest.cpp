#include <curl/curl.h>

#include "CookieJar.h"
#include "NginxFixture.h"
#include "plat/http/HttpConfig.h"

namespace httptest {
namespace {

using plat::http::HttpConfig;

class HttpCookieTest : public NginxTest {};

// The session cookie a reply set can be read back by host and name, goes out with later
// requests, sync or async, and a newer value replaces it.
TEST_F(HttpCookieTest, JarKeepsSessionCookie) {
  HttpConfig* config = HttpConfig::shareInstance();
  ASSERT_EQ(SendSync(client_, NewRequest(Url("/set-cookie?name=JSESSIONID&value=abc123"))).code, 0);
  std::wstring value;
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"JSESSIONID", value), 0);
  EXPECT_EQ(value, L"abc123");
  EXPECT_EQ(config->getCookieValue(L"127.0.0.2", L"JSESSIONID", value), -1);
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"jsessionid", value), -1);

  RecordingCallback callback;
  ASSERT_GT(client_.sendRequest(MakeRequest(Url("/echo"), callback, false)), 0);
  ASSERT_TRUE(callback.WaitFor(1));
  EXPECT_EQ(Echo::Parse(callback.Last().body).Values("Cookie"), std::vector<std::string>{"JSESSIONID=abc123"});

  ASSERT_EQ(SendSync(client_, NewRequest(Url("/set-cookie?name=JSESSIONID&value=def456"))).code, 0);
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"JSESSIONID", value), 0);
  EXPECT_EQ(value, L"def456");
}

// Which stored cookies count for a host: its own, its domains', live ones.
TEST(HttpCookieJarTest, HostMatching) {
  plat::http::CookieJar jar;
  const char* stored[] = {
      "host.example\tFALSE\t/\tFALSE\t0\tHOSTONLY\th",
      ".example.org\tTRUE\t/\tFALSE\t0\tDOMAIN\td",
      "#HttpOnly_secure.example\tFALSE\t/\tTRUE\t0\tHIDDEN\ts",
      "old.example\tFALSE\t/\tFALSE\t1000000000\tEXPIRED\te",
  };
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_SHARE, jar.Handle());
  for (const char* line : stored) curl_easy_setopt(easy, CURLOPT_COOKIELIST, line);
  curl_easy_cleanup(easy);
  struct Case {
    std::string host;
    std::string name;
    bool found;
  } cases[] = {
      {"host.example", "HOSTONLY", true},
      {"HOST.Example", "HOSTONLY", true},
      {"sub.host.example", "HOSTONLY", false},
      {"example.org", "DOMAIN", true},
      {"www.example.org", "DOMAIN", true},
      {"badexample.org", "DOMAIN", false},
      {"secure.example", "HIDDEN", true},
      {"old.example", "EXPIRED", false},
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(jar.Find(c.host, c.name, value), c.found) << c.host << " " << c.name;
  }
}

}  // namespace
}  // namespace httptest
