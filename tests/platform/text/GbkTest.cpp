#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "plat/Text.h"

using namespace plat;
using texttest::kBad;

namespace {

struct Case {
  std::wstring text;
  std::string gbk;
};

}  // namespace

// Chinese text, mixed with ASCII, converts both ways to the bytes code page 936 gives it.
TEST(Gbk, RoundTripOfChineseText) {
  const Case cases[] = {
      {L"中文测试", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"},
      {L"Tessaly管家", "Tessaly\xB9\xDC\xBC\xD2"},
      {L"\u3000", "\xA1\xA1"},  // ideographic space
      {L"\u20AC", "\x80"},      // the euro sign of code page 936
      {L"plain ascii", "plain ascii"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToGbk(c.text), c.gbk) << testing::PrintToString(c.text);
    EXPECT_EQ(FromGbk(c.gbk), c.text) << testing::PrintToString(c.gbk);
  }
}

// Each character GBK cannot hold becomes one '?', and the text around it is kept.
TEST(Gbk, UnconvertibleCharactersBecomeQuestionMarks) {
  const Case cases[] = {
      {{L'a', 0x1F600, L'b'}, "a?b"},           // emoji
      {{0xD55C, 0x4E2D}, "?\xD6\xD0"},          // Hangul syllable, then Chinese
      {{0x0E01, 0x0E01}, "??"},                 // Thai
      {{L'x', 0xD800}, "x?"},                   // a lone surrogate
      {{static_cast<wchar_t>(0x110000)}, "?"},  // past Unicode
  };
  for (const auto& c : cases) EXPECT_EQ(ToGbk(c.text), c.gbk) << testing::PrintToString(c.text);
}

// Invalid bytes become U+FFFD one byte at a time, so an ASCII byte after a bad lead survives.
TEST(Gbk, InvalidBytesBecomeReplacement) {
  const Case cases[] = {
      {{kBad}, "\x81"},                      // lead byte at the end
      {{kBad, L' '}, "\x81\x20"},            // lead byte before ASCII
      {{kBad, L'A'}, "\xFF" "A"},            // never a lead byte
      {{0x4E2D, kBad}, "\xD6\xD0\xD6"},      // truncated after a whole character
  };
  for (const auto& c : cases) EXPECT_EQ(FromGbk(c.gbk), c.text) << testing::PrintToString(c.gbk);
}
