#include <gtest/gtest.h>

#include "service/HttpXFixture.h"
#include "plat/http/HttpConfig.h"

namespace cookies {

constexpr char kPagePath[] = "/fernix/usr/puc/quorel/testConnect.do";
constexpr char kPicturePath[] = "/fernix/verfycode.do";  // its reply sets JSESSIONID, Path=/

// Sends param through the WinInet engine or through CCurlNetRequest; the status.
int Send(bool winInet, const tagSyncClientHTTPServerParam& param) {
  int status = -1;
  std::wstring headers;
  if (winInet) {
    CHttpX::SyncClientHTTPServerEx_WinInet2(param, headers, status);
  } else {
    CHttpX::SyncClientHTTPServer(param, &status);
  }
  return status;
}

const char* EngineName(bool winInet) { return winInet ? "WinInet" : "CCurlNetRequest"; }

// Both engines keep their cookies in one jar. Each test ends with the cookies it made
// removed, so the other tests of the program send none.
class HttpXCookies : public HttpXTest {
 protected:
  void TearDown() override {
    CHttpX::SetCookie(Url(kPingPath), L"probe", L"; Max-Age=0");
    CHttpX::SetCookie(Url("/"), L"JSESSIONID", L"; Max-Age=0");
  }

  static std::string LastCookie() {
    const std::vector<support::JournalEntry> journal = emulator_->Journal();
    return journal.empty() ? "(no request)" : journal.back().Header("Cookie");
  }

  static tagSyncClientHTTPServerParam Page() { return {Url(kPagePath), L"", L"", L"GET"}; }
};

// A cookie set through CHttpX goes out through both engines under its URL's folder only,
// until a set with an expiry in the past removes it; a URL or name that cannot hold a
// cookie is refused.
TEST_F(HttpXCookies, SetCookieGoesOutThroughBothEngines) {
  ASSERT_EQ(CHttpX::SetCookie(Url(kPingPath), L"probe", L"v1"), plat::TRUE);
  for (const bool winInet : {false, true}) {
    SCOPED_TRACE(EngineName(winInet));
    ASSERT_EQ(Send(winInet, Ping()), 0);
    EXPECT_EQ(LastCookie(), "probe=v1");
    ASSERT_EQ(Send(winInet, Page()), 0);
    EXPECT_EQ(LastCookie(), "");
  }
  ASSERT_EQ(CHttpX::SetCookie(Url(kPingPath), L"", L"probe=v1; Max-Age=0"), plat::TRUE);
  for (const bool winInet : {false, true}) {
    ASSERT_EQ(Send(winInet, Ping()), 0);
    EXPECT_EQ(LastCookie(), "") << EngineName(winInet);
  }
  EXPECT_EQ(CHttpX::SetCookie(L"ftp://127.0.0.1/", L"probe", L"v1"), plat::FALSE);
  EXPECT_EQ(CHttpX::SetCookie(Url(kPingPath), L"pro be", L"v1"), plat::FALSE);
}

// A cookie a reply sets through one engine goes out through the other and is the value
// the account class reads from the jar.
TEST_F(HttpXCookies, ServerCookieCrossesEngines) {
  for (const bool winInetSets : {true, false}) {
    SCOPED_TRACE(EngineName(winInetSets));
    ASSERT_EQ(Send(winInetSets, {Url(kPicturePath), L"", L"", L"POST"}), 0);
    std::wstring session;
    ASSERT_EQ(plat::http::HttpConfig::shareInstance()->getCookieValue(L"127.0.0.1", L"JSESSIONID", session), 0);
    EXPECT_EQ(session.size(), 24u);
    ASSERT_EQ(Send(!winInetSets, Ping()), 0);
    EXPECT_EQ(LastCookie(), "JSESSIONID=" + plat::ToUtf8(session));
    ASSERT_EQ(CHttpX::SetCookie(Url("/"), L"JSESSIONID", L"; Max-Age=0"), plat::TRUE);
  }
}

}  // namespace cookies
