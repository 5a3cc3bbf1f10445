#include <gtest/gtest.h>

#include <string>

#include "plat/Text.h"
#include "plat/Utf16Units.h"

using namespace plat;

namespace {

// "a😀b𠀀" and the same with a combining acute accent on the "a": characters beyond
// U+FFFF take two units, a combining mark one of its own.
const std::wstring kMixed = L"a\U0001F600b\U00020000";
const std::wstring kMarked = L"a\u0301\U0001F600";

}  // namespace

// Positions count the units before a character; a position inside a pair names that pair's
// character, never the one after it.
TEST(Utf16Units, PositionsBothWays) {
  const struct {
    const std::wstring* text;
    std::size_t index;
    std::size_t position;
  } cases[] = {
      {&kMixed, 0, 0}, {&kMixed, 1, 1}, {&kMixed, 2, 3}, {&kMixed, 3, 4}, {&kMixed, 4, 6},
      {&kMarked, 1, 1}, {&kMarked, 2, 2}, {&kMarked, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(*c.text) + " " + std::to_string(c.index));
    EXPECT_EQ(Utf16Position(*c.text, c.index), c.position);
    EXPECT_EQ(WideIndex(*c.text, c.position), c.index);
  }
  EXPECT_EQ(Utf16Position(kMixed, 99), Utf16Length(kMixed));
  EXPECT_EQ(WideIndex(kMixed, 2), 1u);  // inside the 😀
  EXPECT_EQ(WideIndex(kMixed, 5), 3u);  // inside the 𠀀
  EXPECT_EQ(WideIndex(kMixed, 99), kMixed.size());
  // A value that is no character counts as the one U+FFFD unit it becomes.
  const std::wstring bad{L'x', static_cast<wchar_t>(0xD800), L'y'};
  EXPECT_EQ(Utf16Position(bad, 3), 3u);
}

// A cut keeps what fits in the units and never half a pair, in wide text and in UTF-16.
TEST(Utf16Units, CutsNeverSplitAPair) {
  const struct {
    std::size_t units;
    std::wstring kept;
  } cases[] = {
      {0, L""}, {1, L"a"}, {2, L"a"}, {3, L"a\U0001F600"}, {4, L"a\U0001F600b"}, {5, L"a\U0001F600b"}, {6, kMixed}, {7, kMixed},
  };
  const std::u16string units = ToUtf16(kMixed);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(CutToUtf16Units(kMixed, c.units), c.kept);
    EXPECT_EQ(FitUtf16Units(units, c.units), Utf16Length(c.kept));
  }
  EXPECT_EQ(CutToUtf16Units(kMarked, 1), L"a");
}

// What a cut inside a pair leaves, a lone half at either end or in the middle, is removed;
// a caret keeps its place among the units that stay.
TEST(Utf16Units, DropsUnpairedSurrogates) {
  const struct {
    std::u16string text;
    std::size_t caret;
    std::u16string kept;
    std::size_t keptCaret;
  } cases[] = {
      {u"ab", 1, u"ab", 1},
      {u"a\U0001F600b", 3, u"a\U0001F600b", 3},
      {{u'a', 0xD83D}, 2, u"a", 1},
      {{0xDE00, u'.', u't'}, 0, u".t", 0},
      {{u'x', 0xD83D, u'.', 0xD840, 0xDC00}, 2, {u'x', u'.', 0xD840, 0xDC00}, 1},
      {{0xDC00, 0xD800}, 1, u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::u16string text = c.text;
    std::size_t caret = c.caret;
    EXPECT_EQ(DropUnpairedSurrogates(text, &caret), c.text.size() - c.kept.size());
    EXPECT_EQ(text, c.kept);
    EXPECT_EQ(caret, c.keptCaret);
  }
}
