#include <gtest/gtest.h>

#include "mfcctrl/ViewWnd/ViewScrollMath.h"

namespace {

using plat::ui::RECT;

struct BarCase {
  const char* name;
  int contentWidth, contentHeight;
  bool vertical, horizontal;
  RECT verticalRect, horizontalRect;
  int verticalPage, horizontalPage;
};

// A bar shows only when the content is larger than the client along it; with both, each
// leaves the 13 x 13 corner free and pages over what the other leaves visible.
TEST(ViewScrollMathTest, BarsFollowTheContentSize) {
  const BarCase cases[] = {
      {"content fits", 300, 200, false, false, {}, {}, 200, 300},
      {"content exactly the client", 300, 200, false, false, {}, {}, 200, 300},
      {"taller", 100, 900, true, false, {287, 0, 300, 200}, {}, 200, 287},
      {"wider", 900, 100, false, true, {}, {0, 187, 300, 200}, 187, 300},
      {"both", 900, 900, true, true, {287, 0, 300, 187}, {0, 187, 287, 200}, 187, 287},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewBarLayout layout = LayoutViewBars(300, 200, c.contentWidth, c.contentHeight);
    EXPECT_EQ(layout.vertical, c.vertical);
    EXPECT_EQ(layout.horizontal, c.horizontal);
    EXPECT_EQ(layout.verticalRect, c.verticalRect);
    EXPECT_EQ(layout.horizontalRect, c.horizontalRect);
    EXPECT_EQ(layout.verticalPage, c.verticalPage);
    EXPECT_EQ(layout.horizontalPage, c.horizontalPage);
  }
}

struct StepCase {
  const char* name;
  int horizontalOffset, verticalOffset;
  plat::POINT pointer;
  int wantHorizontal, wantVertical;
  bool finished;
};

// Client 400 x 300 over content 1000 x 2000: the step grows with the distance beyond the
// edge, stays within the range and reports finished only when it cannot go on.
TEST(ViewScrollMathTest, AutoScrollStepsAndEnds) {
  const StepCase cases[] = {
      {"5 below: 5", 0, 500, {200, 305}, 0, 505, false},
      {"15 below: 10", 0, 500, {200, 315}, 0, 510, false},
      {"25 below: half the client", 0, 500, {200, 325}, 0, 650, false},
      {"from the top downwards", 0, 0, {200, 330}, 0, 150, false},
      {"the old offset 100 goes on", 0, 100, {200, 305}, 0, 105, false},
      {"above, clamped at 0", 0, 3, {200, -2}, 0, 0, true},
      {"below, clamped at the end", 0, 1690, {200, 400}, 0, 1700, true},
      {"at the end already", 0, 1700, {200, 400}, 0, 1700, true},
      {"right: 5", 100, 0, {410, 100}, 105, 0, false},
      {"left, clamped at 0", 2, 0, {-50, 100}, 0, 0, true},
      {"right, clamped at the end", 598, 0, {410, 100}, 600, 0, true},
      {"below and right: vertical only", 100, 500, {500, 305}, 100, 505, false},
      {"inside: nothing", 100, 500, {200, 100}, 100, 500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewScrollState state{400, 300, 1000, 2000, c.horizontalOffset, c.verticalOffset};
    const AutoScrollStep step = StepAutoScroll(state, c.pointer);
    EXPECT_EQ(step.horizontalOffset, c.wantHorizontal);
    EXPECT_EQ(step.verticalOffset, c.wantVertical);
    EXPECT_EQ(step.finished, c.finished);
  }
}

// Content smaller than the client: nothing to scroll in any direction.
TEST(ViewScrollMathTest, SmallContentNeverScrolls) {
  const ViewScrollState state{400, 300, 200, 100, 0, 0};
  for (const plat::POINT pointer : {plat::POINT{200, 340}, plat::POINT{200, -40}, plat::POINT{450, 20}}) {
    const AutoScrollStep step = StepAutoScroll(state, pointer);
    EXPECT_EQ(step.verticalOffset, 0);
    EXPECT_EQ(step.horizontalOffset, 0);
    EXPECT_TRUE(step.finished);
  }
}

}  // namespace
