/*
 * Checks how a number becomes the level button or a counter of the main window, as plain values
 * and with no window, using rows on both sides of each limit.
 */
#include <gtest/gtest.h>

#include "MainWindow/Badges.h"

namespace {

// The level button: hidden below 0, capped at 999, its text area sized by the digits shown.
TEST(LevelBadgeTest, WidthsAndCap) {
  // The width grows with the digits shown, 28, 36 and 42. 1000 is shown as LV999 and marked as
  // capped, while 999 has the same text and width without the mark.
  struct Case {
    int level;
    bool visible;
    bool capped;
    const wchar_t* text;
    int width;
  } const cases[] = {
      {-1, false, false, L"", 0},     {-5, false, false, L"", 0},      {0, true, false, L"LV0", 28},
      {9, true, false, L"LV9", 28},   {10, true, false, L"LV10", 36},  {99, true, false, L"LV99", 36},
      {100, true, false, L"LV100", 42}, {999, true, false, L"LV999", 42}, {1000, true, true, L"LV999", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const LevelBadge badge = MakeLevelBadge(c.level);
    EXPECT_EQ(badge.visible, c.visible);
    EXPECT_EQ(badge.capped, c.capped);
    EXPECT_EQ(badge.text, c.text);
    EXPECT_EQ(badge.width, c.width);
  }
}

// The counters: nothing at 0, one digit up to 9, two up to 99, then "99+".
TEST(CounterBadgeTest, StaticAndText) {
  // There is no third static: 100 and above use the two-digit one for "99+". Negative counts are
  // treated like 0.
  struct Case {
    int count;
    CounterBadge::Which which;
    const wchar_t* text;
  } const cases[] = {
      {0, CounterBadge::kNone, L""},     {-3, CounterBadge::kNone, L""},   {1, CounterBadge::kSingle, L"1"},
      {9, CounterBadge::kSingle, L"9"},  {10, CounterBadge::kDouble, L"10"}, {99, CounterBadge::kDouble, L"99"},
      {100, CounterBadge::kDouble, L"99+"}, {65535, CounterBadge::kDouble, L"99+"},
  };
  for (const Case& c : cases) {
    // Adds the count to each failure message of this row.
    SCOPED_TRACE(c.count);
    const CounterBadge badge = MakeCounterBadge(c.count);
    EXPECT_EQ(badge.which, c.which);
    EXPECT_EQ(badge.text, c.text);
  }
}

}  // namespace
