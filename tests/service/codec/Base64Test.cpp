#include "codec/Base64.h"
#include "codec/Base64A.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "service/TestBytes.h"

namespace {

// Wide text holding one octet per unit, as the callers build it.
std::wstring Units(const std::string& bytes) {
  std::wstring text;
  for (unsigned char c : bytes) text += static_cast<wchar_t>(c);
  return text;
}

std::string OpenSslBase64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  text.resize(n);
  return text;
}

std::wstring Encode(const std::wstring& text) {
  wchar_t* buffer = nullptr;
  if (!CBase64::AllocEncodeBuffer(text.c_str(), &buffer)) return L"<no buffer>";
  std::wstring out = CBase64::Encode(text.c_str(), buffer);
  CBase64::FreeBuffer(buffer);
  return out;
}

// The decoder's whole buffer, capacity units, so that what it wrote past the text shows.
std::vector<wchar_t> DecodeBuffer(const std::wstring& text) {
  wchar_t* buffer = nullptr;
  int size = 0;
  if (!CBase64::AllocDecodeBuffer(text.c_str(), &buffer, &size)) return {};
  CBase64::Decode(text.c_str(), buffer);
  std::vector<wchar_t> units(buffer, buffer + size);
  CBase64::FreeBuffer(buffer);
  return units;
}

// DecodeEx into a buffer marked with 0x7777, so units it should not write stay marked.
std::vector<wchar_t> DecodeExBuffer(const std::wstring& text, int* count) {
  std::vector<wchar_t> units(3 * (text.size() / 4) + 3, 0x7777);
  *count = CBase64::DecodeEx(text.c_str(), units.data());
  return units;
}

std::vector<wchar_t> Wide(std::initializer_list<int> values) { return std::vector<wchar_t>(values.begin(), values.end()); }

// RFC 4648 section 10 vectors; 1, 2 and 3 units end in "==", "=" and no pad.
TEST(Base64, EncodesTheRfcVectors) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"f", L"Zg=="},     {L"fo", L"Zm8="},         {L"foo", L"Zm9v"},           {L"foob", L"Zm9vYg=="},
      {L"fooba", L"Zm9vYmE="}, {L"foobar", L"Zm9vYmFy"}, {L"pc:13800138000:a1b2", L"cGM6MTM4MDAxMzgwMDA6YTFiMg=="},
  };
  for (const auto& [text, base64] : cases) EXPECT_EQ(Encode(text), base64) << text;
}

// Every octet a wide unit can carry (the zero unit ends the text) encodes as OpenSSL does.
TEST(Base64, EncodesEveryOctetAsOpenSsl) {
  std::string octets;
  for (int i = 1; i < 256; ++i) octets += static_cast<char>(i);
  for (std::size_t n : {1u, 2u, 3u, 254u, 255u}) {
    const std::string part = octets.substr(0, n);
    EXPECT_EQ(Encode(Units(part)), Units(OpenSslBase64(part))) << n;
  }
}

// An empty text leaves the one-unit buffer an empty string; null text and null output are
// no-ops, and text with a unit above 255 is refused rather than encoded from a cut value.
TEST(Base64, EncodeLeavesOutputAloneForEmptyOrInvalidText) {
  EXPECT_EQ(Encode(L""), L"");
  wchar_t out[16] = {};
  EXPECT_EQ(CBase64::Encode(nullptr, out), out);
  EXPECT_EQ(out[0], L'\0');
  EXPECT_EQ(CBase64::Encode(L"ab", nullptr), nullptr);
  for (const wchar_t* invalid : {L"\u0100", L"ab\u4E2D", L"\U0001F600"}) {
    EXPECT_EQ(Encode(invalid), L"") << static_cast<unsigned>(invalid[0]);
  }
}

// The capacity is 3 * (n / 4) + 3 whatever the text: 9 for 8 and for 10 characters.
TEST(Base64, DecodeCapacity) {
  const std::pair<const wchar_t*, int> cases[] = {{L"", 3}, {L"QQ==", 6}, {L"QUJDRA==", 9}, {L"QUJDRA==xx", 9}};
  for (const auto& [text, capacity] : cases) {
    wchar_t* buffer = nullptr;
    int size = -1;
    EXPECT_TRUE(CBase64::AllocDecodeBuffer(text, &buffer, &size));
    EXPECT_EQ(size, capacity) << text;
    CBase64::FreeBuffer(buffer);
    char* narrow = nullptr;
    size = -1;
    const std::string narrowText(text, text + wcslen(text));
    EXPECT_TRUE(CBase64A::AllocDecodeBuffer(narrowText.c_str(), &narrow, &size));
    EXPECT_EQ(size, capacity) << text;
    CBase64A::FreeBuffer(narrow);
  }
}

// Decode writes three units per group, pads included as zero units; anything that is not
// whole groups of octets leaves the buffer all zero.
TEST(Base64, DecodeWritesWholeGroups) {
  const std::pair<const wchar_t*, std::vector<wchar_t>> cases[] = {
      {L"QUJD", Wide({65, 66, 67, 0, 0, 0})},
      {L"QQ==", Wide({65, 0, 0, 0, 0, 0})},
      {L"QUI=", Wide({65, 66, 0, 0, 0, 0})},
      {L"Zm9vYg==", Wide({'f', 'o', 'o', 'b', 0, 0, 0, 0, 0})},
      {L"QUJDRA", Wide({0, 0, 0, 0, 0, 0})},
      {L"QU\u0142D", Wide({0, 0, 0, 0, 0, 0})},
      {L"", Wide({0, 0, 0})},
  };
  for (const auto& [text, units] : cases) EXPECT_EQ(DecodeBuffer(text), units) << text;
}

// Random octets encoded by OpenSSL decode back to the same units.
TEST(Base64, DecodeInvertsOpenSsl) {
  for (std::size_t n : {3u, 30u, 300u, 3000u}) {
    const std::string bytes = servicetest::RandomBytes(n, static_cast<unsigned>(n));
    std::vector<wchar_t> units = DecodeBuffer(Units(OpenSslBase64(bytes)));
    ASSERT_EQ(units.size(), n + 3);
    EXPECT_EQ(std::wstring(units.begin(), units.begin() + n), Units(bytes));
  }
}

// Characters outside the alphabet are not reported: they decode with their table values
// (0xFFFF wide, -1 narrow), which give the same octets.
TEST(Base64, OutsideTheAlphabetDecodesWithTheTableValue) {
  EXPECT_EQ(DecodeBuffer(L"QU!D"), Wide({65, 63, 195, 0, 0, 0}));
  EXPECT_EQ(DecodeBuffer(L"QU\nD"), Wide({65, 63, 195, 0, 0, 0}));
  char out[6] = {};
  CBase64A::Decode("QU!D", out);
  EXPECT_EQ(std::string(out, 3), std::string("\x41\x3F\xC3", 3));
}

// DecodeEx writes exactly the decoded octets and counts them; it takes only whole groups.
TEST(Base64, DecodeExWritesOnlyTheOctets) {
  const std::pair<const wchar_t*, std::vector<wchar_t>> cases[] = {
      {L"QQ==", Wide({65, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777})},
      {L"QUI=", Wide({65, 66, 0x7777, 0x7777, 0x7777, 0x7777})},
      {L"QUJD", Wide({65, 66, 67, 0x7777, 0x7777, 0x7777})},
      {L"QUJDRA==", Wide({65, 66, 67, 68, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777})},
      {L"Q!JD", Wide({64, 2, 67, 0x7777, 0x7777, 0x7777})},
  };
  for (const auto& [text, units] : cases) {
    int count = -1;
    EXPECT_EQ(DecodeExBuffer(text, &count), units) << text;
    EXPECT_EQ(count, static_cast<int>(std::count_if(units.begin(), units.end(), [](wchar_t u) { return u != 0x7777; })));
  }
  for (const wchar_t* refused : {L"", L"QUJ", L"QUJDR", L"QU\u0100D"}) {
    int count = -1;
    EXPECT_EQ(DecodeExBuffer(refused, &count), std::vector<wchar_t>(3 * (wcslen(refused) / 4) + 3, 0x7777));
    EXPECT_EQ(count, 0) << refused;
  }
}

// The narrow decoder gives bytes; bad lengths leave its buffer untouched.
TEST(Base64, NarrowDecode) {
  const std::pair<const char*, std::string> cases[] = {
      {"Zm9vYmFy", std::string("foobar\0\0\0", 9)},
      {"Zm9vYg==", std::string("foob\0\0\0\0\0", 9)},
      {"Zm9vY", std::string("\0\0\0\0\0\0", 6)},
      {"", std::string("\0\0\0", 3)},
  };
  for (const auto& [text, bytes] : cases) {
    char* buffer = nullptr;
    int size = 0;
    ASSERT_TRUE(CBase64A::AllocDecodeBuffer(text, &buffer, &size));
    EXPECT_EQ(CBase64A::Decode(text, buffer), buffer);
    EXPECT_EQ(std::string(buffer, size), bytes) << text;
    EXPECT_TRUE(CBase64A::FreeBuffer(buffer));
  }
  EXPECT_TRUE(CBase64A::FreeBuffer(nullptr));
  EXPECT_TRUE(CBase64::FreeBuffer(nullptr));
}

}  // namespace
