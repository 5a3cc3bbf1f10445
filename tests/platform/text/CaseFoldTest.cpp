#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "plat/Text.h"

using namespace plat;
using texttest::Sign;

// Names compare by their folded letters in every script the client shows, the same in wide
// and UTF-8 text, symmetrically, and EqualsNoCase agrees.
TEST(CaseFold, CompareNoCaseAcrossScripts) {
  struct Case {
    std::wstring a;
    std::wstring b;
    int sign;
  };
  const Case cases[] = {
      {L"Readme.TXT", L"readme.txt", 0},
      {L"abc", L"abd", -1},
      {L"ab", L"ABC", -1},
      {L"", L"", 0},
      {L"a", L"", 1},
      {L"_", L"A", -1},  // letters order as lower case: '_' < 'a'
      {L"[", L"a", -1},
      {L"ÄÖÜÀÉÎÕÇÑÞ", L"äöüàéîõçñþ", 0},
      {L"É", L"e", 1},  // accents are not ignored
      {L"ÿ", L"Ÿ", 0},  // Latin-1 letter whose capital is in Latin Extended-A
      {L"ŁÓDŹ ŽĄĘ", L"łódź žąę", 0},
      {L"ſ", L"S", 0},  // long s
      {L"ΣΊΣΥΦΟΣ", L"σίσυφος", 0},
      {L"ΑΒΓΔ", L"αβγε", -1},
      {L"µ", L"Μ", 0},  // micro sign and Greek capital mu
      {L"ПРИВЕТ МИР", L"привет мир", 0},
      {L"ЁЖ ЂЏ", L"ёж ђџ", 0},
      {L"Ґ Ѣ Ӂ", L"ґ ѣ ӂ", 0},
      {L"Ж", L"Я", -1},
      {L"中文测试", L"中文测试", 0},
      {L"中", L"文", -1},
      {L"Tessaly管家", L"TESSALY管家", 0},
      {L"😀", L"\uFFFF", 1},
  };
  for (const auto& c : cases) {
    const std::string a8 = ToUtf8(c.a);
    const std::string b8 = ToUtf8(c.b);
    SCOPED_TRACE(a8 + " vs " + b8);
    EXPECT_EQ(Sign(CompareNoCase(c.a, c.b)), c.sign);
    EXPECT_EQ(Sign(CompareNoCase(c.b, c.a)), -c.sign);
    EXPECT_EQ(Sign(CompareNoCase(a8, b8)), c.sign);
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.sign == 0);
    EXPECT_EQ(EqualsNoCase(a8, b8), c.sign == 0);
  }
}

// Malformed UTF-8 names differ when their bytes differ, even where both would decode to U+FFFD.
TEST(CaseFold, MalformedUtf8ComparesByBytes) {
  EXPECT_NE(CompareNoCase("\xFF", "\xFE"), 0);
  EXPECT_NE(CompareNoCase("a\xC3", "a\xC4"), 0);
  EXPECT_NE(CompareNoCase("\xFF", "\xEF\xBF\xBD"), 0);
  EXPECT_NE(CompareNoCase("\xE4\xB8", "\xE4\xB8\xAD"), 0);
  EXPECT_FALSE(EqualsNoCase("x\x80", "x\x81"));
  EXPECT_TRUE(EqualsNoCase("A\xFF" "B", "a\xFF" "b"));
}

TEST(CaseFold, ToLowerAndToUpper) {
  struct Case {
    std::wstring upper;
    std::wstring lower;
  };
  const Case cases[] = {
      {L"HELLO, WORLD 42", L"hello, world 42"},
      {L"ÀÉÎÕÜÝÞ", L"àéîõüýþ"},
      {L"ĀĂĄĆĈĊČĎ ĹĻĽĿŁŃŅŇ ŶŸŹŻŽ", L"āăąćĉċčď ĺļľŀłńņň ŷÿźżž"},
      {L"ΆΈΉΊΌΎΏ ΑΩ", L"άέήίόύώ αω"},
      {L"АБВ ЯЁЂЏ ѠҐӀ", L"абв яёђџ ѡґӏ"},
      {L"中文 😀 123", L"中文 😀 123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToLower(c.upper), c.lower) << ToUtf8(c.upper);
    EXPECT_EQ(ToUpper(c.lower), c.upper) << ToUtf8(c.lower);
  }
}

// Letters with one-way simple mappings: no mapping grows or shrinks the text.
TEST(CaseFold, OneWayMappings) {
  EXPECT_EQ(ToUpper(L"ß"), L"ß");
  EXPECT_EQ(ToUpper(L"ς"), L"Σ");
  EXPECT_EQ(ToLower(L"Σ"), L"σ");
  EXPECT_EQ(ToUpper(L"ſ"), L"S");
  EXPECT_EQ(ToUpper(L"ı"), L"I");
  EXPECT_EQ(ToLower(L"İ"), L"i");
  EXPECT_EQ(ToUpper(L"µ"), L"Μ");
}

// Every letter the tables lower maps back to itself through upper, except the two whose
// lower case belongs to another capital (İ -> i -> I, ϴ -> θ -> Θ).
TEST(CaseFold, TablesAreConsistent) {
  for (wchar_t c = 0; c < 0x500; ++c) {
    const std::wstring one(1, c);
    const std::wstring lower = ToLower(one);
    if (lower == one || c == 0x130 || c == 0x3F4) continue;
    EXPECT_EQ(ToUpper(lower), one) << std::hex << static_cast<int>(c);
  }
}

TEST(CaseFold, ToLowerAsciiLeavesOtherBytes) {
  EXPECT_EQ(ToLowerAscii("Content-Type: TEXT/Plain"), "content-type: text/plain");
  EXPECT_EQ(ToLowerAscii("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // ÉTÉ keeps its É
  EXPECT_EQ(ToLowerAscii("@[`{"), "@[`{");
}
