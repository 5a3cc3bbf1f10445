/*
 * Drives the library's cookie jar from three sides: requests to the test server, a bare curl
 * handle attached to the same jar, and jar lines handled without any network. The jar behind
 * HttpConfig's shared instance is state of the whole process, so the fixture empties it before
 * each of its tests, which lets them compare complete Cookie lines. Cookies enter it from replies
 * or through setCookie, and are checked with getCookieValue or by what /echo reports as received.
 * CookieJar and ClientCookie are tested on objects of their own, outside the fixture.
 */
#include <curl/curl.h>
#include <gmock/gmock.h>

#include <cstdint>

#include "ClientCookie.h"
#include "CookieJar.h"
#include "NginxFixture.h"
#include "plat/Text.h"
#include "plat/http/HttpConfig.h"

namespace httptest {
namespace {

using plat::http::HttpConfig;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using plat::http::HTTP_FAIL_PARAMETER;
using plat::http::HTTP_FAIL_URL;

// Each test starts with an empty jar, whatever ran before it in the process.
class HttpCookieTest : public NginxTest {
 protected:
  void SetUp() override {
    NginxTest::SetUp();
    CURL* easy = curl_easy_init();
    ASSERT_EQ(HttpConfig::shareInstance()->shareCookies(easy), 0);
    // "ALL" makes curl erase every cookie the handle can see. The handle must already share the
    // library's jar here, or only its own empty store would be cleared and cookies from earlier
    // tests would leak in.
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl_easy_cleanup(easy);
  }

  // The Cookie lines /echo received, through the library.
  std::vector<std::string> EchoedCookies() {
    // Each element is one whole Cookie header line, so several cookies sent together come back as
    // a single string.
    return Echo::Parse(SendSync(client_, NewRequest(Url("/echo"))).body).Values("Cookie");
  }
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  // curl does not end the data with a NUL, so the length has to be passed. Returning anything but
  // the full size would make curl abort the transfer.
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A GET through a bare easy handle of the caller's, attached to the library's jar.
std::string GetThroughOwnHandle(const std::string& url) {
  std::string body;
  CURL* easy = curl_easy_init();
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_EQ(HttpConfig::shareInstance()->shareCookies(easy), 0);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  EXPECT_EQ(curl_easy_perform(easy), CURLE_OK);
  curl_easy_cleanup(easy);
  return body;
}

// The session cookie a reply set can be read back by host and name, goes out with later
// requests, sync or async, and a newer value replaces it.
TEST_F(HttpCookieTest, JarKeepsSessionCookie) {
  HttpConfig* config = HttpConfig::shareInstance();
  ASSERT_EQ(SendSync(client_, NewRequest(Url("/set-cookie?name=JSESSIONID&value=abc123"))).code, 0);
  std::wstring value;
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"JSESSIONID", value), 0);
  EXPECT_EQ(value, L"abc123");
  // Another loopback address is another host, and on the next line the name differs only in case:
  // both must miss, since cookie names are case-sensitive.
  EXPECT_EQ(config->getCookieValue(L"127.0.0.2", L"JSESSIONID", value), -1);
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"jsessionid", value), -1);

  RecordingCallback callback;
  ASSERT_GT(client_.sendRequest(MakeRequest(Url("/echo"), callback, false)), 0);
  ASSERT_TRUE(callback.WaitFor(1));
  // Comparing the whole list also proves that nothing else was sent, which holds only because
  // SetUp emptied the jar.
  EXPECT_EQ(Echo::Parse(callback.Last().body).Values("Cookie"), std::vector<std::string>{"JSESSIONID=abc123"});

  ASSERT_EQ(SendSync(client_, NewRequest(Url("/set-cookie?name=JSESSIONID&value=def456"))).code, 0);
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"JSESSIONID", value), 0);
  EXPECT_EQ(value, L"def456");
}

// Which stored cookies count for a host: its own, its domains', live ones.
TEST(HttpCookieJarTest, HostMatching) {
  // A jar of its own, so neither the shared one nor the server is involved.
  plat::http::CookieJar jar;
  // Tab-separated fields in curl's cookie file format: domain, whether subdomains match, path,
  // secure only, expiry in Unix seconds, name, value. Expiry 0 means a session cookie, while
  // 1000000000 lies in 2001 and is long past. The #HttpOnly_ prefix is a flag on the domain, not a
  // comment.
  const char* stored[] = {
      "host.example\tFALSE\t/\tFALSE\t0\tHOSTONLY\th",
      ".example.org\tTRUE\t/\tFALSE\t0\tDOMAIN\td",
      "#HttpOnly_secure.example\tFALSE\t/\tTRUE\t0\tHIDDEN\ts",
      "old.example\tFALSE\t/\tFALSE\t1000000000\tEXPIRED\te",
  };
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_SHARE, jar.Handle());
  for (const char* line : stored) curl_easy_setopt(easy, CURLOPT_COOKIELIST, line);
  // The handle is gone before the lookups, so Find can only see what was stored in the jar itself.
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

// A cookie the client sets goes out with later requests; setting it again with an expiry
// in the past removes it.
TEST_F(HttpCookieTest, ClientSetCookieGoesOutUntilExpired) {
  HttpConfig* config = HttpConfig::shareInstance();
  const std::wstring page = plat::FromUtf8(Url("/echo"));
  ASSERT_EQ(config->setCookie(page, L"CLIENT", L"set-by-client"), 0);
  EXPECT_EQ(EchoedCookies(), std::vector<std::string>{"CLIENT=set-by-client"});
  std::wstring value;
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"CLIENT", value), 0);
  EXPECT_EQ(value, L"set-by-client");

  // With an empty name the pair is read from the data, giving CLIENT again for the same host and
  // path, so this replaces the stored cookie instead of adding a second one.
  ASSERT_EQ(config->setCookie(page, L"", L"CLIENT=gone; Max-Age=0"), 0);
  EXPECT_TRUE(EchoedCookies().empty());
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"CLIENT", value), -1);
}

// A caller's own easy handle attached to the jar sends the jar's cookies and stores the
// ones its replies set where the library's requests find them.
TEST_F(HttpCookieTest, OwnHandleSharesTheJar) {
  HttpConfig* config = HttpConfig::shareInstance();
  ASSERT_EQ(config->setCookie(plat::FromUtf8(Url("/")), L"FROMJAR", L"j1"), 0);
  // The line break in the pattern pins the end of the header line, so FROMJAR must be its last
  // cookie.
  EXPECT_THAT(GetThroughOwnHandle(Url("/echo")), HasSubstr("Cookie: FROMJAR=j1\r\n"));
  // The body is of no interest; the call is made for the cookie its reply sets.
  GetThroughOwnHandle(Url("/set-cookie?name=FROMOWN&value=o1"));
  std::wstring value;
  EXPECT_EQ(config->getCookieValue(L"127.0.0.1", L"FROMOWN", value), 0);
  EXPECT_EQ(value, L"o1");
  // One Cookie line must carry both cookies, in either order.
  EXPECT_THAT(EchoedCookies(), ElementsAre(AllOf(HasSubstr("FROMOWN=o1"), HasSubstr("FROMJAR=j1"))));
  for (const wchar_t* name : {L"FROMJAR", L"FROMOWN"}) {
    // With a name given, the data begins at the value: this is an empty value followed by an
    // attribute that expires the cookie.
    EXPECT_EQ(config->setCookie(plat::FromUtf8(Url("/")), name, L"; Max-Age=0"), 0);
  }
}

// One call of ClientCookie::Parse: url, name and data are its arguments, and code is the result it
// must return.
struct CookieCase {
  const char* what;
  std::wstring url;
  std::wstring name;
  std::wstring data;
  int code;
  std::string line;  // the jar line when code is 0
};

// How a cookie given by the client becomes a line of the jar, and what is refused.
TEST(HttpClientCookieTest, JarLines) {
  // A fixed clock makes relative expiries predictable: Max-Age=60 gives 1000000000 + 60 =
  // 1000000060. Adding the largest 64-bit Max-Age would overflow, so that case expects the maximum
  // itself.
  constexpr std::int64_t kNow = 1000000000;
  // Without a Path attribute the path is the URL's folder, minus query and last segment:
  // /a/b/page.do?q=1 gives /a/b, /page gives /. A Domain attribute turns the subdomain flag on and
  // puts a dot in front, except for an address, which stays host-only. Expiry 0 would mean a
  // session cookie, so Max-Age=0 and the 1970 date both become 1. Unreadable attributes are
  // skipped, but control characters, a bad name or a foreign domain refuse the whole cookie.
  const CookieCase cases[] = {
      {"host alone, folder of the path", L"http://Host.Example/a/b/page.do?q=1", L"sid", L"v1", 0,
       "host.example\tFALSE\t/a/b\tFALSE\t0\tsid\tv1"},
      {"path of one level", L"http://h.example/page", L"sid", L"v1", 0, "h.example\tFALSE\t/\tFALSE\t0\tsid\tv1"},
      {"path ending in a slash", L"http://h.example/a/", L"sid", L"v1", 0, "h.example\tFALSE\t/a\tFALSE\t0\tsid\tv1"},
      {"no name: the pair is in the data", L"http://h.example", L"", L" sid = v1 ; Path=/p", 0,
       "h.example\tFALSE\t/p\tFALSE\t0\tsid\tv1"},
      {"a name keeps '=' in the value", L"http://h.example/", L"a", L"b=c", 0, "h.example\tFALSE\t/\tFALSE\t0\ta\tb=c"},
      {"empty value", L"http://h.example/", L"a", L"", 0, "h.example\tFALSE\t/\tFALSE\t0\ta\t"},
      {"every attribute", L"https://www.example.org/x", L"sid", L"v; Domain=.Example.org; path=/app; Secure; HttpOnly",
       0, "#HttpOnly_.example.org\tTRUE\t/app\tTRUE\t0\tsid\tv"},
      {"domain of the host itself", L"http://example.org/", L"a", L"1; domain=example.org", 0,
       ".example.org\tTRUE\t/\tFALSE\t0\ta\t1"},
      {"an address stays host-only", L"http://127.0.0.1:8080/", L"a", L"1; domain=127.0.0.1", 0,
       "127.0.0.1\tFALSE\t/\tFALSE\t0\ta\t1"},
      {"IPv6 host without brackets", L"http://[::1]:8080/", L"a", L"1", 0, "::1\tFALSE\t/\tFALSE\t0\ta\t1"},
      {"expires", L"http://h.example/", L"a", L"1; expires=Wed, 09 Jun 2021 10:18:14 GMT", 0,
       "h.example\tFALSE\t/\tFALSE\t1623233894\ta\t1"},
      {"max-age after expires wins", L"http://h.example/", L"a", L"1; expires=Wed, 09 Jun 2021 10:18:14 GMT; Max-Age=60",
       0, "h.example\tFALSE\t/\tFALSE\t1000000060\ta\t1"},
      {"max-age before expires wins", L"http://h.example/", L"a", L"1; Max-Age=60; expires=Wed, 09 Jun 2021 10:18:14 GMT",
       0, "h.example\tFALSE\t/\tFALSE\t1000000060\ta\t1"},
      {"max-age 0 is long past, not a session", L"http://h.example/", L"a", L"1; Max-Age=0", 0,
       "h.example\tFALSE\t/\tFALSE\t1\ta\t1"},
      {"expiry at 1970 is long past", L"http://h.example/", L"a", L"1; Expires=Thu, 01 Jan 1970 00:00:00 GMT", 0,
       "h.example\tFALSE\t/\tFALSE\t1\ta\t1"},
      {"huge max-age saturates", L"http://h.example/", L"a", L"1; Max-Age=9223372036854775807", 0,
       "h.example\tFALSE\t/\tFALSE\t9223372036854775807\ta\t1"},
      {"unreadable attributes are ignored", L"http://h.example/d/p", L"a",
       L"1; expires=soon; max-age=1x; path=relative; domain=; flavour=mint", 0,
       "h.example\tFALSE\t/d\tFALSE\t0\ta\t1"},
      {"not http", L"ftp://h.example/", L"a", L"1", HTTP_FAIL_URL, ""},
      {"no URL", L"", L"a", L"1", HTTP_FAIL_URL, ""},
      {"name not a token", L"http://h.example/", L"a b", L"1", HTTP_FAIL_PARAMETER, ""},
      {"no name anywhere", L"http://h.example/", L"", L"value-only", HTTP_FAIL_PARAMETER, ""},
      {"empty name in the data", L"http://h.example/", L"", L"=v", HTTP_FAIL_PARAMETER, ""},
      {"tab in the value", L"http://h.example/", L"a", L"1\t2", HTTP_FAIL_PARAMETER, ""},
      {"line break in an attribute", L"http://h.example/", L"a", L"1; path=/\r\nX-Evil: 1", HTTP_FAIL_PARAMETER, ""},
      {"domain the host is not in", L"http://www.example.org/", L"a", L"1; domain=other.org", HTTP_FAIL_PARAMETER, ""},
      {"domain that only ends alike", L"http://badexample.org/", L"a", L"1; domain=example.org", HTTP_FAIL_PARAMETER,
       ""},
      {"domain of one label", L"http://www.example.org/", L"a", L"1; domain=org", HTTP_FAIL_PARAMETER, ""},
      {"domain around an address", L"http://127.0.0.1/", L"a", L"1; domain=0.0.1", HTTP_FAIL_PARAMETER, ""},
  };
  for (const CookieCase& c : cases) {
    plat::http::ClientCookie cookie;
    EXPECT_EQ(cookie.Parse(c.url, c.name, c.data, kNow), c.code) << c.what;
    // A refused cookie has no line to compare, so JarLine is asked only after a successful Parse.
    if (c.code == 0) {
      EXPECT_EQ(cookie.JarLine(), c.line) << c.what;
    }
  }
}

}  // namespace
}  // namespace httptest
