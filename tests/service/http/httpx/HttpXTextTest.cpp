#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "service/Compressed.h"
#include "service/TestBytes.h"
#include "codec/Sha1.h"
#include "http/httpx/HttpX.h"
#include "plat/Registry.h"
#include "support/TempHome.h"

namespace {

using servicetest::Compressed;
using servicetest::RandomBytes;

std::wstring Sha1Of(const std::wstring& text) {
  std::wstring digest;
  SHA1HexW(text, digest);
  return digest;
}

// The first value stored for a key stays; a removal counts what it removed.
TEST(HttpXOnceMap, FirstValueStays) {
  CHttpX::AddOnceMap(L"k1", L"first");
  CHttpX::AddOnceMap(L"k1", L"second");
  EXPECT_EQ(CHttpX::FindOnceInMap(L"k1"), L"first");
  EXPECT_EQ(CHttpX::FindOnceInMap(L"missing"), L"");
  EXPECT_EQ(CHttpX::DeleteOnceMap(L"k1"), 1);
  EXPECT_EQ(CHttpX::DeleteOnceMap(L"k1"), 0);
  EXPECT_EQ(CHttpX::FindOnceInMap(L"k1"), L"");
}

// Texts the map cannot re-sign stay as they are.
TEST(HttpXOnceMap, LeavesTextsItCannotSign) {
  const std::wstring texts[] = {L"a=1&signature=S", L"a=1&once=", L"a=1&once=abc&signature=S"};
  for (const std::wstring& text : texts) {
    std::wstring request = text;
    CHttpX::dealOpOnce(request);
    EXPECT_EQ(request, text);
  }
}

// A stored base with a short once value: only the signature is replaced, by the SHA-1 of
// the base; the entry is used up.
TEST(HttpXOnceMap, ShortOnceKeepsItsValue) {
  const std::wstring request = L"/p?a=1&once=123456789012&signature=OLD&b=2";
  const std::wstring base = L"a=1&once=short";
  CHttpX::AddOnceMap(request, base);
  std::wstring signedText = request;
  CHttpX::dealOpOnce(signedText);
  EXPECT_EQ(signedText, L"/p?a=1&once=123456789012&signature=" + Sha1Of(base) + L"&b=2");
  EXPECT_EQ(CHttpX::FindOnceInMap(request), L"");
}

// A base with a full once value gets a fresh one, in the base and in the text, and the
// signature over the new base; also when the signature stands before the once value.
TEST(HttpXOnceMap, FreshOnceAndSignature) {
  const std::wstring requests[] = {L"/p?a=1&once=123456789012&signature=OLD",
                                   L"/p?x=0&signature=OLD&a=1&once=123456789012"};
  for (const std::wstring& request : requests) {
    CHttpX::AddOnceMap(request, L"a=1&once=123456789012X");
    std::wstring text = request;
    CHttpX::dealOpOnce(text);
    const std::size_t once = text.find(L"&once=");
    ASSERT_NE(once, std::wstring::npos);
    const std::wstring fresh = text.substr(once + 6, 12);
    EXPECT_NE(fresh, L"123456789012");
    EXPECT_EQ(fresh[6], L'.');
    const std::wstring base = L"a=1&once=" + fresh + L"X";
    EXPECT_NE(text.find(L"&signature=" + Sha1Of(base)), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_EQ(text.find(L"OLD"), std::wstring::npos);
  }
}

// gzip and zlib streams inflate; bytes behind the stream are ignored; random bytes and a
// stream cut short are failures.
TEST(HttpXInflate, Streams) {
  const std::string plain = RandomBytes(5000, 3) + std::string(20000, 'a');
  struct Case {
    const char* name;
    std::string input;
    bool ok;
  };
  const std::string gzip = Compressed(plain);
  const Case cases[] = {
      {"gzip", gzip, true},
      {"zlib", Compressed(plain, 15), true},
      {"trailing bytes", gzip + "junk after the stream", true},
      {"cut short", gzip.substr(0, gzip.size() - 10), false},
      {"random", RandomBytes(3000, 9), false},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(CHttpX::uncompressString(c.input.data(), c.input.size(), out), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out, plain) << c.name;
    }
  }
}

// The wide form carries bytes of the ANSI code page: text that is no stream fails.
TEST(HttpXInflate, WideFormRefusesPlainText) {
  std::wstring out;
  EXPECT_FALSE(CHttpX::uncompressString(L"not compressed", 14, out));
}

class HttpXSystemProxy : public ::testing::Test {
 protected:
  static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  support::TempHome home_;
};

// The system proxy: enabled with "address:port" it is found; without a colon the whole
// text is the address but no proxy is reported; disabled or missing gives two empty texts.
TEST_F(HttpXSystemProxy, ReadsTheStore) {
  struct Case {
    const char* name;
    int enable;  // -1: no value
    const wchar_t* server;
    bool found;
    std::wstring address;
    std::wstring port;
  };
  const Case cases[] = {
      {"enabled", 1, L"10.0.0.1:3128", true, L"10.0.0.1", L"3128"},
      {"no colon", 1, L"proxyhost", false, L"proxyhost", L""},
      {"disabled", 0, L"10.0.0.1:3128", false, L"", L""},
      {"no values", -1, nullptr, false, L"", L""},
  };
  for (const Case& c : cases) {
    plat::Registry::DeleteKey(plat::HKEY_CURRENT_USER, kKey);
    if (c.enable >= 0) plat::Registry::SetDword(plat::HKEY_CURRENT_USER, kKey, L"ProxyEnable", c.enable);
    if (c.server != nullptr) plat::Registry::SetString(plat::HKEY_CURRENT_USER, kKey, L"ProxyServer", c.server);
    std::wstring address = L"stale", port = L"stale";
    EXPECT_EQ(CHttpX::GetIEProxy(address, port), c.found) << c.name;
    EXPECT_EQ(address, c.address) << c.name;
    EXPECT_EQ(port, c.port) << c.name;
  }
}

// URLs and web-break errors as the WinInet engine sees them.
TEST(HttpXUrl, ParsesAndClassifies) {
  plat::DWORD scheme = 9;
  std::wstring host, path;
  unsigned short port = 0;
  EXPECT_TRUE(CHttpX::ParseURLW(L"https://h.example:444/a?b=c", scheme, host, path, port));
  EXPECT_EQ(scheme, INTERNET_SCHEME_HTTPS);
  EXPECT_EQ(host, L"h.example");
  EXPECT_EQ(path, L"/a?b=c");
  EXPECT_EQ(port, 444);
  EXPECT_FALSE(CHttpX::ParseURLW(L"mailto:x@y", scheme, host, path, port));
  EXPECT_EQ(scheme, 0u);
  EXPECT_TRUE(CHttpX::IsWebBreak(12029));
  EXPECT_FALSE(CHttpX::IsWebBreak(12002));
}

}  // namespace
