#include "text/TextEscape.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Everything but ASCII letters and digits is escaped, byte by byte of the UTF-8 form.
TEST(TextEscape, UrlEscape) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b", "a%20b"},
      {"-._~", "%2D%2E%5F%7E"},
      {"\xE4\xB8\xAD", "%E4%B8%AD"},
      {"Az09", "Az09"},
      {"", ""},
      {"a\0b"s, "a%00b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UrlEscape(in), out) << in;
  EXPECT_EQ(UrlEscapeWide(L"1.0"), L"1%2E0");
  EXPECT_EQ(UrlEscapeWide(L"\u4E2D/"), L"%E4%B8%AD%2F");
}

struct UnescapeCase {
  std::string in;
  int result;
  std::string out;
};

// '+' is a blank, %XX a byte; a '%' without two hex digits fails and leaves the output alone;
// the walk ends at the first zero.
TEST(TextEscape, UrlUnescape) {
  const UnescapeCase cases[] = {
      {"a+b%41", 0, "a bA"},
      {"%e4%B8%ad", 0, "\xE4\xB8\xAD"},
      {"100%", -1, "kept"},
      {"%4", -1, "kept"},
      {"%4G", -1, "kept"},
      {"%G4", -1, "kept"},
      {"a\0%zz"s, 0, "a"},
      {"", 0, ""},
  };
  for (const UnescapeCase& c : cases) {
    std::string out = "kept";
    EXPECT_EQ(UrlUnescape(c.in, out), c.result) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

struct DecodeCase {
  std::string in;
  bool hex;
  std::string out;
};

// Escapes with four digits decode; a short or non-digit escape is copied as it is; a
// surrogate pair becomes one character, a lone surrogate the replacement character.
TEST(TextEscape, DecodeUnicodeEscapes) {
  const DecodeCase cases[] = {
      {"\\u4e2d", true, "\xE4\xB8\xAD"},
      {"x\\U4E2Dy", true, "x\xE4\xB8\xADy"},
      {"ab\\u12", true, "ab\\u12"},
      {"\\uzz12", true, "\\uzz12"},
      {"\\x41\\", true, "\\x41\\"},
      {"\\ud83d\\ude00", true, "\xF0\x9F\x98\x80"},
      {"\\ud83dx", true, "\xEF\xBF\xBD" "x"},
      {"\\u0065", false, "A"},
      {"\\u12ab", false, "\\u12ab"},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(DecodeUnicodeEscapes(c.in, c.hex), c.out) << c.in;
}

}  // namespace
