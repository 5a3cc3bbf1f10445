#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/msg/Messages.h"
#include "plat/ui/UiMessages.h"

namespace viewtest {
namespace {

using plat::ui::RECT;

class ViewScrollTest : public ViewTest {};

RECT BarRect(const CDUIScrollCtrl& bar) { return *const_cast<CDUIScrollCtrl&>(bar).GetRect(); }

// 100 rows of 30 in a 300 high view: only the vertical bar, at the right edge, over the
// whole content.
TEST_F(ViewScrollTest, ContentSizeLaysTheBarsOut) {
  ShowNumbered(100);
  EXPECT_EQ(view->GetContentHeight(), 3000);
  ASSERT_TRUE(view->VerticalBar().IsVisible());
  EXPECT_FALSE(view->HorizontalBar().IsVisible());
  EXPECT_EQ(BarRect(view->VerticalBar()), (RECT{387, 0, 400, 300}));
  EXPECT_EQ(view->VerticalBar().GetMax(), 3000);
  EXPECT_EQ(view->VerticalBar().GetPage(), 300);

  painter.contentWidth = 900;
  view->Relayout(false);
  ASSERT_TRUE(view->HorizontalBar().IsVisible());
  EXPECT_EQ(BarRect(view->VerticalBar()), (RECT{387, 0, 400, 287}));
  EXPECT_EQ(BarRect(view->HorizontalBar()), (RECT{0, 287, 387, 300}));
  EXPECT_EQ(view->VerticalBar().GetPage(), 287);
}

// Bar codes move the offset by a line (150) or a page (330), place it, or (code 5, the thumb
// being dragged) move the view alone; the bar keeps the offset within its range.
TEST_F(ViewScrollTest, BarNotificationsMoveTheOffset) {
  ShowNumbered(100);
  struct Case {
    const char* name;
    int code;
    int position;
    int offset;
    int barPos;
  };
  const Case cases[] = {
      {"line down", DUI_SB_LINEDOWN, 0, 150, 150},     {"page down", DUI_SB_PAGEDOWN, 0, 480, 480},
      {"line up", DUI_SB_LINEUP, 0, 330, 330},         {"page up", DUI_SB_PAGEUP, 0, 0, 0},
      {"line up at the top", DUI_SB_LINEUP, 0, 0, 0},  {"thumb released", DUI_SB_THUMBPOSITION, 1200, 1200, 1200},
      {"thumb dragged", DUI_SB_THUMBTRACK, 640, 640, 1200},
      {"past the end", DUI_SB_THUMBPOSITION, 9000, 2700, 2700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(WM_DUI_VSCROLL, c.code, c.position), 1);
    EXPECT_EQ(view->GetScrollY(), c.offset);
    EXPECT_EQ(view->VerticalBar().GetPos(), c.barPos);
  }
}

// One notch or three, the wheel moves 150 pixels; towards the user is down.
TEST_F(ViewScrollTest, WheelMoves150PerMessage) {
  ShowNumbered(100);
  const short deltas[] = {-120, -360, 120, 240};
  const int offsets[] = {150, 300, 150, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Send(plat::WM_MOUSEWHEEL, plat::ui::MAKEWPARAM(0, deltas[i]), 0), 1);
    EXPECT_EQ(view->GetScrollY(), offsets[i]);
  }
  data.SetReady(0);  // nothing moves while the data is not ready
  Send(plat::WM_MOUSEWHEEL, plat::ui::MAKEWPARAM(0, -120), 0);
  EXPECT_EQ(view->GetScrollY(), 0);
}

TEST_F(ViewScrollTest, WheelNeedsTheVerticalBar) {
  ShowNumbered(5);
  ASSERT_FALSE(view->VerticalBar().IsVisible());
  Send(plat::WM_MOUSEWHEEL, plat::ui::MAKEWPARAM(0, -120), 0);
  EXPECT_EQ(view->GetScrollY(), 0);
}

// The painter's relayout keeps the position (clamped to a shorter list); a resize puts it
// back at the top.
TEST_F(ViewScrollTest, RelayoutKeepsAndResizeResets) {
  ShowNumbered(100);
  Send(WM_DUI_VSCROLL, DUI_SB_THUMBPOSITION, 1200);
  EXPECT_EQ(Send(WM_PAINTER_RELAYOUT), 1);
  EXPECT_EQ(view->GetScrollY(), 1200);

  view->SetContentSize(false, 200, 1000);  // as after a shorter listing
  EXPECT_EQ(view->GetScrollY(), 700);

  plat::ui::MoveWindow(Hwnd(), 0, 0, kWidth, 250, plat::TRUE);
  drawntest::PumpUntil([&] { return view->GetClientHeight() == 250; });
  EXPECT_EQ(view->GetClientHeight(), 250);
  EXPECT_EQ(view->GetScrollY(), 0);
  EXPECT_EQ(view->VerticalBar().GetPage(), 250);
}

// A band dragged below the view scrolls by half the client height per tick when the
// pointer is 25 pixels beyond the edge, by 5 when it is 5 beyond, and stops at the end.
TEST_F(ViewScrollTest, BandBelowTheViewAutoScrolls) {
  ShowNumbered(100);
  Mouse(plat::WM_LBUTTONDOWN, 300, 100, plat::ui::MK_LBUTTON);  // empty space: a band starts
  Mouse(plat::WM_MOUSEMOVE, 150, 200, plat::ui::MK_LBUTTON);
  EXPECT_EQ(Selection(), (std::set<int>{3, 4, 5, 6}));
  Mouse(plat::WM_MOUSEMOVE, 150, 325, plat::ui::MK_LBUTTON);
  EXPECT_EQ(view->GetScrollY(), 150);
  EXPECT_EQ(timers.Period(CViewBase::kTimerAutoScroll), 100u);
  timers.Advance(100);
  EXPECT_EQ(view->GetScrollY(), 300);

  Mouse(plat::WM_MOUSEMOVE, 150, 305, plat::ui::MK_LBUTTON);
  EXPECT_EQ(view->GetScrollY(), 305);
  timers.Advance(300);
  EXPECT_EQ(view->GetScrollY(), 320);
  EXPECT_EQ(*Selection().rbegin(), 20);  // the band reaches the bottom of the scrolled view

  Mouse(plat::WM_MOUSEMOVE, 150, 400, plat::ui::MK_LBUTTON);
  timers.Advance(2000);
  EXPECT_EQ(view->GetScrollY(), 2700);
  EXPECT_FALSE(timers.Running(CViewBase::kTimerAutoScroll));

  Mouse(plat::WM_MOUSEMOVE, 300, 150, plat::ui::MK_LBUTTON);  // back inside: no more steps
  EXPECT_FALSE(timers.Running(CViewBase::kTimerAutoScroll));
  Mouse(plat::WM_LBUTTONUP, 300, 150);
}

}  // namespace
}  // namespace viewtest
