#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>
#include <vector>

#include "http/wininet/WinInetDefs.h"
#include "http/wininet/WinInetHeaders.h"
#include "http/wininet/WinInetTables.h"
#include "http/wininet/WinInetUrl.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::Contains;

// Only a lost connection counts as a network break; a time-out or a TLS failure does not.
TEST(WinInetTables, WebBreakErrors) {
  struct Case {
    plat::DWORD error;
    bool webBreak;
  };
  const Case cases[] = {{7, true},      {12007, true}, {12029, true}, {12030, true}, {12031, true},
                        {12002, false}, {12045, false}, {12004, false}, {0, false}, {12017, false}};
  for (const Case& c : cases) EXPECT_EQ(IsWebBreakError(c.error), c.webBreak) << c.error;
}

// curl's failures turn into the WinInet errors a caller of the engine knows.
TEST(WinInetTables, CurlResultsAsWinInetErrors) {
  struct Case {
    CURLcode curl;
    plat::DWORD error;
  };
  const Case cases[] = {
      {CURLE_OK, 0},
      {CURLE_COULDNT_RESOLVE_HOST, ERROR_INTERNET_NAME_NOT_RESOLVED},
      {CURLE_COULDNT_CONNECT, ERROR_INTERNET_CANNOT_CONNECT},
      {CURLE_OPERATION_TIMEDOUT, ERROR_INTERNET_TIMEOUT},
      {CURLE_GOT_NOTHING, ERROR_INTERNET_CONNECTION_ABORTED},
      {CURLE_PARTIAL_FILE, ERROR_INTERNET_CONNECTION_ABORTED},
      {CURLE_RECV_ERROR, ERROR_INTERNET_CONNECTION_RESET},
      {CURLE_PEER_FAILED_VERIFICATION, ERROR_INTERNET_INVALID_CA},
      {CURLE_SSL_CONNECT_ERROR, ERROR_INTERNET_SECURITY_CHANNEL_ERROR},
      {CURLE_TOO_MANY_REDIRECTS, ERROR_HTTP_REDIRECT_FAILED},
      {CURLE_UNSUPPORTED_PROTOCOL, ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {CURLE_ABORTED_BY_CALLBACK, ERROR_INTERNET_OPERATION_CANCELLED},
      {CURLE_FTP_WEIRD_PASV_REPLY, ERROR_INTERNET_INTERNAL_ERROR},
  };
  for (const Case& c : cases) EXPECT_EQ(WinInetErrorFromCurl(c.curl), c.error) << c.curl;
}

// Status notifications are logged by name; unknown numbers have none.
TEST(WinInetTables, StatusNames) {
  EXPECT_STREQ(WinInetStatusName(INTERNET_STATUS_RESOLVING_NAME), L"INTERNET_STATUS_RESOLVING_NAME");
  EXPECT_STREQ(WinInetStatusName(INTERNET_STATUS_COOKIE_SENT), L"INTERNET_STATUS_COOKIE_SENT");
  EXPECT_EQ(WinInetStatusName(12345), nullptr);
}

// http and https URLs are taken apart with the scheme's port; anything else is refused.
TEST(WinInetUrl, CracksHttpUrls) {
  struct Case {
    std::wstring url;
    bool parsed;
    plat::DWORD scheme;
    std::wstring host;
    std::wstring path;
    unsigned short port;
  };
  const Case cases[] = {
      {L"http://example.org/a/b?x=1&y=2#frag", true, INTERNET_SCHEME_HTTP, L"example.org", L"/a/b?x=1&y=2", 80},
      {L"https://example.org", true, INTERNET_SCHEME_HTTPS, L"example.org", L"/", 443},
      {L"HTTPS://Example.org:8443/p", true, INTERNET_SCHEME_HTTPS, L"Example.org", L"/p", 8443},
      {L"http://[::1]:8080/p", true, INTERNET_SCHEME_HTTP, L"[::1]", L"/p", 8080},
      {L"http://h/a b", true, INTERNET_SCHEME_HTTP, L"h", L"/a%20b", 80},
      {L"http://h/\u4E2D", true, INTERNET_SCHEME_HTTP, L"h", L"/%e4%b8%ad", 80},
      {L"ftp://example.org/x", false, 0, L"", L"", 0},
      {L"example.org/x", false, 0, L"", L"", 0},
      {L"http:///path", false, 0, L"", L"", 0},
      {L"http://h:99999/", false, 0, L"", L"", 0},
      {L"http://h/a\nb", false, 0, L"", L"", 0},
      {L"", false, 0, L"", L"", 0},
  };
  for (const Case& c : cases) {
    tagUrlParts parts;
    EXPECT_EQ(CrackUrl(c.url, parts), c.parsed) << std::string(c.url.begin(), c.url.end());
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.path, c.path);
    EXPECT_EQ(parts.port, c.port);
  }
}

// A NUL inside the URL text cannot smuggle a second URL past the parser.
TEST(WinInetUrl, RefusesEmbeddedNul) {
  tagUrlParts parts;
  EXPECT_FALSE(CrackUrl(std::wstring(L"http://a/\0http://b/", 19), parts));
}

// The caller's lines go out as given; a later line of the same name wins, an empty value
// still goes out, and curl's own Accept, Content-Type and Expect are removed.
TEST(WinInetHeaders, CallerLinesReplaceAndEmptyValuesStay) {
  const std::vector<std::string> lines =
      RequestHeaderLines(L"Content-Type: text/xml\r\nx-a: 1\r\nX-A: 2\r\nx-empty:\r\nAuthorization: Basic abc");
  EXPECT_THAT(lines, ElementsAre("Accept:", "Expect:", "Pragma: no-cache", "Content-Type: text/xml", "X-A: 2",
                                 "x-empty;", "Authorization: Basic abc"));
}

// A value cannot carry a second header line: lines with a lone CR, LF or NUL, lines
// without a colon or with a name that is no token are dropped.
TEST(WinInetHeaders, DropsLinesThatCouldInject) {
  const std::wstring text = std::wstring(L"Good: 1\r\nBad: a\nInjected: b\r\nNoColon\r\nBad Name: c\r\n: v\r\nNul: a") +
                            std::wstring(1, L'\0') + L"b\r\nLast: 2";
  const std::vector<std::string> lines = RequestHeaderLines(text);
  EXPECT_THAT(lines, IsSupersetOf({"Good: 1", "Last: 2"}));
  EXPECT_EQ(lines.size(), 6u);
}

// A caller's own Pragma and Accept replace the defaults instead of being doubled.
TEST(WinInetHeaders, CallerDefaultsReplaceOurs) {
  const std::vector<std::string> lines = RequestHeaderLines(L"pragma: x\r\naccept: text/xml\r\n");
  EXPECT_THAT(lines, Not(Contains("Pragma: no-cache")));
  EXPECT_THAT(lines, Not(Contains("Accept:")));
  EXPECT_THAT(lines, Contains("accept: text/xml"));
}

}  // namespace
