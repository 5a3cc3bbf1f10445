#include <gtest/gtest.h>

#include "PushMsgDlg/PushAddress.h"
#include "plat/Text.h"

namespace {

const PushAddressValues kValues{L"tok+/=1", L"13800000000", {L"market.orvane.example", L"127.0.0.1"}};

}  // namespace

// The placeholders are filled, the token only on a configured host, every value encoded;
// what is no http or https address comes back empty and is never opened.
TEST(PushAddress, FillsPlaceholdersAndGuardsTheToken) {
  struct Case {
    const wchar_t* url;
    const wchar_t* address;
  };
  const Case cases[] = {
      // No placeholders: unchanged.
      {L"https://market.orvane.example/gift?id=1", L"https://market.orvane.example/gift?id=1"},
      // Every occurrence is replaced.
      {L"https://x.test/?a=#account#&b=#account#&s=#source#", L"https://x.test/?a=13800000000&b=13800000000&s=pc"},
      // The token goes to a configured host (any case, with port or user part), encoded.
      {L"https://market.orvane.example/p?t=#rcsToken#", L"https://market.orvane.example/p?t=tok%2B%2F%3D1"},
      {L"HTTPS://Market.Orvane.Example:8443/p?t=#rcsToken#", L"HTTPS://Market.Orvane.Example:8443/p?t=tok%2B%2F%3D1"},
      {L"http://127.0.0.1:40123/p#frag?t=#rcsToken#", L"http://127.0.0.1:40123/p#frag?t=tok%2B%2F%3D1"},
      // Any other host gets the address without the token.
      {L"https://evil.test/p?t=#rcsToken#&a=#account#", L"https://evil.test/p?t=&a=13800000000"},
      {L"https://market.orvane.example@evil.test/?t=#rcsToken#", L"https://market.orvane.example@evil.test/?t="},
      {L"https://market.orvane.example.evil.test/?t=#rcsToken#", L"https://market.orvane.example.evil.test/?t="},
      {L"https://evil.test\\@market.orvane.example/?t=#rcsToken#", L"https://evil.test\\@market.orvane.example/?t="},
      // Not opened: other schemes, relative or option-like texts, spaces and control characters.
      {L"file:///etc/passwd", L""},
      {L"javascript:alert(1)", L""},
      {L"ftp://market.orvane.example/#rcsToken#", L""},
      {L"-x https://market.orvane.example/", L""},
      {L"/relative/page", L""},
      {L"", L""},
      {L"https://market.orvane.example/a b", L""},
      {L"https://market.orvane.example/\n", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakePushAddress(c.url, kValues), c.address) << plat::ToUtf8(c.url);
  }
}

// An account with characters outside the URL's plain set is percent-encoded as UTF-8.
TEST(PushAddress, AccountIsPercentEncoded) {
  PushAddressValues values = kValues;
  values.account = L"a&b=用户";
  EXPECT_EQ(MakePushAddress(L"https://x.test/?a=#account#", values), L"https://x.test/?a=a%26b%3D%E7%94%A8%E6%88%B7");
}

// Hosts are found behind user parts and before ports, paths, queries and fragments.
TEST(PushAddress, HostOfAnAddress) {
  EXPECT_EQ(WebAddressHost(L"https://User:pw@Host.Example:443/p"), L"host.example");
  EXPECT_EQ(WebAddressHost(L"http://host.example?x"), L"host.example");
  EXPECT_EQ(WebAddressHost(L"http://[::1]:80/"), L"[::1]");
  EXPECT_EQ(WebAddressHost(L"ftp://host.example/"), L"");
}

// The setting's list splits at commas, trimmed, without empty entries.
TEST(PushAddress, HostListSplitsAtCommas) {
  EXPECT_EQ(SplitHostList(L" a.test, b.test ,,c.test "), (std::vector<std::wstring>{L"a.test", L"b.test", L"c.test"}));
  EXPECT_TRUE(SplitHostList(L"").empty());
  EXPECT_TRUE(SplitHostList(L" , ").empty());
}
