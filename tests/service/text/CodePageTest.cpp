#include "text/CodePage.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Malformed UTF-8 and wide values that are not characters turn into U+FFFD, never into an
// error or empty text.
TEST(CodePage, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToWide("a\xFF" "b"), L"a\uFFFDb");
  EXPECT_EQ(Utf8ToWide("\xE4\xB8"), L"\uFFFD");
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToAnsi("\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The ANSI code page is UTF-8: the ANSI and UTF-8 forms of a text are the same bytes.
TEST(CodePage, AnsiIsUtf8) {
  const std::wstring wide = L"\u4E2D\u6587 ok";
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 ok";
  EXPECT_EQ(WideToAnsi(wide), utf8);
  EXPECT_EQ(WideToUtf8(wide), utf8);
  EXPECT_EQ(AnsiToWide(utf8), wide);
  EXPECT_EQ(AnsiToUtf8(utf8), utf8);
  EXPECT_EQ(WideToUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

// Whole-string conversions keep embedded zeros; the Z forms and WidePtrToUtf8 stop at the
// first one.
TEST(CodePage, EmbeddedZeros) {
  EXPECT_EQ(Utf8ToWide("a\0b"s), L"a\0b"s);
  EXPECT_EQ(WideToUtf8(L"a\0b"s), "a\0b"s);
  EXPECT_EQ(AnsiToUtf8Z("ab\0cd"s), "ab");
  EXPECT_EQ(Utf8ToAnsiZ("\0cd"s), "");
  EXPECT_EQ(WidePtrToUtf8(L"ab\0cd"s), "ab");
  EXPECT_EQ(Utf8ToWide(""), L"");
}

}  // namespace
