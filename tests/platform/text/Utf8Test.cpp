#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "plat/Text.h"

using namespace plat;
using texttest::AllScalars;
using texttest::kBad;

namespace {

struct DecodeCase {
  std::string bytes;
  std::wstring expected;
};

}  // namespace

// Malformed input becomes one U+FFFD per maximal bad subsequence; what follows survives.
TEST(Utf8, MalformedInputBecomesReplacementPerBadSubsequence) {
  const DecodeCase cases[] = {
      {"\xC0\xAF", {kBad, kBad}},                    // overlong '/' in two bytes
      {"\xC1\xBF", {kBad, kBad}},                    // overlong in two bytes, highest
      {"\xE0\x80\xAF", {kBad, kBad, kBad}},          // overlong in three bytes
      {"\xF0\x80\x80\xAF", {kBad, kBad, kBad, kBad}},  // overlong in four bytes
      {"\xED\xA0\x80", {kBad, kBad, kBad}},          // high surrogate D800
      {"\xED\xBF\xBF", {kBad, kBad, kBad}},          // low surrogate DFFF
      {"\xE4\xB8", {kBad}},                          // truncated at the end
      {"\xE4\xB8" "A", {kBad, L'A'}},                // truncated before ASCII
      {"\xF0\x9F\x98", {kBad}},                      // truncated four-byte sequence
      {"\xC2", {kBad}},                              // lead byte alone
      {"\x80", {kBad}},                              // continuation byte alone
      {"\xBF\x80" "z", {kBad, kBad, L'z'}},          // several continuation bytes
      {"\xF5\x80\x80\x80", {kBad, kBad, kBad, kBad}},  // F5 can never lead
      {"\xF8\x88\x80\x80\x80", {kBad, kBad, kBad, kBad, kBad}},  // old five-byte form
      {"\xFE", {kBad}},
      {"\xFF", {kBad}},
      {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // one past U+10FFFF
      {"a\xE4\xB8\xAD\xFF" "b", {L'a', 0x4E2D, kBad, L'b'}},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

// The boundaries of each sequence length decode to their code points.
TEST(Utf8, SequenceLengthBoundariesDecode) {
  const DecodeCase cases[] = {
      {"\x7F", {0x7F}},
      {"\xC2\x80", {0x80}},
      {"\xDF\xBF", {0x7FF}},
      {"\xE0\xA0\x80", {0x800}},
      {"\xED\x9F\xBF", {0xD7FF}},
      {"\xEE\x80\x80", {0xE000}},
      {"\xEF\xBF\xBF", {0xFFFF}},
      {"\xF0\x90\x80\x80", {0x10000}},
      {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromUtf8(c.bytes), c.expected) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ToUtf8(c.expected), c.bytes);
  }
}

// Every scalar of every plane survives the round trip, in the number of bytes UTF-8 gives it.
TEST(Utf8, AllPlanesRoundTrip) {
  const std::wstring all = AllScalars();
  const std::string bytes = ToUtf8(all);
  const std::size_t expectedSize =
      0x80 * 1 + (0x800 - 0x80) * 2 + (0x10000 - 0x800 - 0x800) * 3 + 0x100000 * 4;
  EXPECT_EQ(bytes.size(), expectedSize);
  EXPECT_TRUE(FromUtf8(bytes) == all);
}

// Wide values that are not scalars (surrogates, past U+10FFFF, negative) encode as U+FFFD.
TEST(Utf8, InvalidWideValuesEncodeAsReplacement) {
  for (wchar_t w : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF),
                    static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)}) {
    EXPECT_EQ(ToUtf8(std::wstring(1, w)), "\xEF\xBF\xBD") << static_cast<long>(w);
  }
}

// A character beyond ASCII at any place of an ASCII text, before, inside or after a block
// of the ASCII run's scan, is encoded and decoded in its place.
TEST(Utf8, NonAsciiAtEveryPlaceOfAsciiText) {
  const std::wstring ascii = L"abcdefghijklmnopq";
  for (wchar_t other : {static_cast<wchar_t>(0x80), static_cast<wchar_t>(0x4E2D), static_cast<wchar_t>(0x1F600),
                        static_cast<wchar_t>(-1)}) {
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
      std::wstring text = ascii;
      text.insert(at, 1, other);
      const std::string encoded = ToUtf8(ascii.substr(0, at)) + ToUtf8(std::wstring(1, other)) + ToUtf8(ascii.substr(at));
      EXPECT_EQ(ToUtf8(text), encoded) << at;
      const std::wstring decoded = other == static_cast<wchar_t>(-1) ? std::wstring(text).replace(at, 1, 1, kBad) : text;
      EXPECT_EQ(FromUtf8(encoded), decoded) << at;
    }
  }
  const std::string bytes = ToUtf8(ascii);
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    std::string text = bytes;
    text.insert(at, "\xFF");
    EXPECT_EQ(FromUtf8(text), std::wstring(ascii).insert(at, 1, kBad)) << at;
  }
}
