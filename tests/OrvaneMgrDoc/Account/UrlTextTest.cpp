#include <gtest/gtest.h>

#include <string>

#include "Account/IPageOpener.h"
#include "Account/UrlText.h"
#include "plat/Text.h"

namespace {

// Only the unreserved characters stay; everything else is its UTF-8 bytes as %XX.
TEST(UrlTextTest, PercentEncode) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"AZaz09-._~", L"AZaz09-._~"}, {L"a b&c=d", L"a%20b%26c%3Dd"}, {L"%s", L"%25s"},
      {L"下", L"%E4%B8%8B"},          {L"/?#+", L"%2F%3F%23%2B"},    {L"", L""},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(urltext::PercentEncode(text), encoded) << plat::ToUtf8(text);
}

// The two places are filled as text: "%d", "%%" and places in the values stay as they are,
// and a third "%s" is left alone.
TEST(UrlTextTest, FillPlaces) {
  const struct {
    const wchar_t* address;
    const wchar_t* filled;
  } cases[] = {
      {L"https://p/?t=%s&u=%s", L"https://p/?t=T%s&u=U"},
      {L"https://p/%d/%%/?t=%s", L"https://p/%d/%%/?t=T%s"},
      {L"https://p/?t=%s&u=%s&x=%s", L"https://p/?t=T%s&u=U&x=%s"},
      {L"https://p/plain", L"https://p/plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(urltext::FillPlaces(c.address, L"T%s", L"U"), c.filled);
}

TEST(UrlTextTest, HostOf) {
  EXPECT_EQ(urltext::HostOf(L"https://member.example:8443/centre/msg"), L"member.example:8443");
  EXPECT_EQ(urltext::HostOf(L"http://m.example?x=1"), L"m.example");
  EXPECT_EQ(urltext::HostOf(L"http://m.example"), L"m.example");
  EXPECT_EQ(urltext::HostOf(L"m.example/x"), L"");
}

// Only http and https addresses without blanks or control characters are opened.
TEST(UrlTextTest, WebAddresses) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"https://a.example/x", true}, {L"HTTP://a.example", true},     {L"file:///etc/passwd", false},
      {L"javascript:alert(1)", false}, {L"-https://a", false},          {L"https://a b", false},
      {L"https://a\nb", false},       {L"", false},                    {L"ftp://a.example", false},
  };
  for (const auto& [url, web] : cases) EXPECT_EQ(IsWebAddress(url), web) << plat::ToUtf8(url);
}

}  // namespace
