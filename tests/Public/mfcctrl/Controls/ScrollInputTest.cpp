#include <gtest/gtest.h>

#include <QCursor>
#include <cstdint>
#include <vector>

#include "DrawnTestSupport.h"
#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"

namespace {

struct Code {
  int code;
  int position;
  std::uint64_t at;  // clock tick when it arrived
};

// A host as the views are: applies every code to the bar (a line is 100, a page the
// bar's page; a drag only moves the thumb) and passes its timers on.
class ScrollHost : public plat::ui::Window {
 public:
  ScrollHost(CDUIScrollCtrl& bar, support::ManualClock& clock) : bar_(bar), clock_(clock) {}
  plat::BOOL Make() {
    return CreateEx(0, L"ScrollHost", L"host", plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {100, 100, 500, 400},
                    nullptr);
  }
  std::vector<int> Codes() const {
    std::vector<int> out;
    for (const Code& c : codes) out.push_back(c.code);
    return out;
  }
  std::vector<Code> codes;
  plat::UINT lastMessage = 0;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == WM_DUI_VSCROLL || message == WM_DUI_HSCROLL) {
      lastMessage = message;
      codes.push_back({static_cast<int>(wParam), static_cast<int>(lParam), clock_.TickCount64()});
      Apply(static_cast<int>(wParam), static_cast<int>(lParam));
      return 1;
    }
    if (message == plat::WM_TIMER) {
      bar_.OnTimer(wParam);
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }

 private:
  void Apply(int code, int position) {
    const int pos = bar_.GetPos();
    const int moves[] = {-100, 100, -bar_.GetPage(), bar_.GetPage()};
    if (code <= DUI_SB_PAGEDOWN) bar_.SetScrollPos(pos + moves[code]);
    if (code == DUI_SB_THUMBPOSITION) bar_.SetScrollPos(position);
    if (code == DUI_SB_TOP) bar_.SetScrollPos(0);
    if (code == DUI_SB_BOTTOM) bar_.SetScrollPos(bar_.GetMax());
  }

  CDUIScrollCtrl& bar_;
  support::ManualClock& clock_;
};

// A vertical bar at (0, 0, 13, 226) of its host: track 13..213, range 1000, page 250, so
// the thumb is 50 long and moves over 150 pixels.
class ScrollInputTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Make());
    bar.SetOwner(host.GetSafeHwnd());
    bar.SetMax(1000);
    bar.SetPage(250);
    bar.SetRect(0, 0, 13, 226);
  }
  void TearDown() override {
    host.DestroyWindow();
    drawntest::DrawnTest::TearDown();
  }
  // Puts the cursor over a point of the host's client area.
  void CursorAt(int x, int y) {
    plat::POINT p{x, y};
    plat::ui::ClientToScreen(host.GetSafeHwnd(), &p);
    QCursor::setPos(p.x, p.y);
  }

  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
  CDUIScrollCtrl bar{timers};
  ScrollHost host{bar, clock};
};

// A press on each part sends its code at once, or the top or bottom code when the bar
// already is there; a horizontal bar sends the other message.
TEST_F(ScrollInputTest, PressSendsTheCodeOfThePart) {
  const struct {
    const char* name;
    int pos, y, code;
  } cases[] = {
      {"up arrow", 300, 5, DUI_SB_LINEUP},       {"up arrow at the top", 0, 5, DUI_SB_TOP},
      {"down arrow", 300, 220, DUI_SB_LINEDOWN}, {"down arrow at the end", 750, 220, DUI_SB_BOTTOM},
      {"track before", 750, 20, DUI_SB_PAGEUP},  {"track after", 0, 200, DUI_SB_PAGEDOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bar.SetScrollPos(c.pos);
    host.codes.clear();
    bar.OnLButtonDown(6, c.y);
    EXPECT_EQ(host.Codes(), std::vector<int>{c.code});
    EXPECT_EQ(plat::ui::GetCapture(), host.GetSafeHwnd());
    bar.OnLButtonUp(6, c.y);
    EXPECT_EQ(plat::ui::GetCapture(), nullptr);
  }
  EXPECT_EQ(host.lastMessage, WM_DUI_VSCROLL);
  bar.SetRect(0, 0, 226, 13);
  bar.LayoutHorz();
  bar.OnLButtonDown(220, 6);
  bar.OnLButtonUp(220, 6);
  EXPECT_EQ(host.lastMessage, WM_DUI_HSCROLL);

  host.codes.clear();
  bar.SetVisible(plat::FALSE);
  bar.OnLButtonDown(220, 6);
  EXPECT_TRUE(host.codes.empty());
  EXPECT_FALSE(timers.Running(DUI_SCROLL_DELAY_TIMER));
}

// Holding the down arrow: code 1 at once, the next after the 200 ms delay and the first
// 100 ms repeat, then every 100 ms; at the end of the range the code becomes 7. The
// release stops the timers.
TEST_F(ScrollInputTest, ArrowRepeatsAfterTheDelay) {
  bar.OnLButtonDown(6, 220);
  EXPECT_EQ(timers.Period(DUI_SCROLL_DELAY_TIMER), 200u);
  timers.Advance(299);
  ASSERT_EQ(host.codes.size(), 1u);
  EXPECT_EQ(timers.Period(DUI_SCROLL_REPEAT_TIMER), 100u);
  EXPECT_FALSE(timers.Running(DUI_SCROLL_DELAY_TIMER));
  timers.Advance(1);
  timers.Advance(800);
  const std::uint64_t start = host.codes.front().at;
  std::vector<std::uint64_t> after;
  for (const Code& c : host.codes) after.push_back(c.at - start);
  EXPECT_EQ(after, (std::vector<std::uint64_t>{0, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}));
  EXPECT_EQ(host.Codes(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 7, 7}));
  EXPECT_EQ(bar.GetPos(), 750);

  bar.OnLButtonUp(6, 220);
  EXPECT_FALSE(timers.Running(DUI_SCROLL_DELAY_TIMER));
  EXPECT_FALSE(timers.Running(DUI_SCROLL_REPEAT_TIMER));
  timers.Advance(1000);
  EXPECT_EQ(host.codes.size(), 10u);
}

// Moving off the pressed arrow, onto the track or off the bar, stops the repeat; moving
// back waits the 200 ms delay again.
TEST_F(ScrollInputTest, LeavingThePressedArrowStopsRepeating) {
  for (const plat::POINT off : {plat::POINT{6, 150}, plat::POINT{300, 220}}) {
    SCOPED_TRACE(off.x);
    bar.SetScrollPos(0);
    host.codes.clear();
    bar.OnLButtonDown(6, 220);
    timers.Advance(300);
    ASSERT_EQ(host.codes.size(), 2u);
    bar.OnMouseMove(off.x, off.y);
    timers.Advance(500);
    EXPECT_EQ(host.codes.size(), 2u);
    bar.OnMouseMove(6, 221);
    timers.Advance(299);
    EXPECT_EQ(host.codes.size(), 2u);
    timers.Advance(1);
    EXPECT_EQ(host.codes.size(), 3u);
    bar.OnLButtonUp(6, 221);
  }
}

// Holding the track after the thumb pages down until the thumb has come under the cursor,
// then stops sending while the button stays down.
TEST_F(ScrollInputTest, TrackRepeatStopsUnderTheCursor) {
  bar.SetPage(100);  // thumb 26, moving over 174 pixels
  bar.LayoutVert();
  CursorAt(6, 163);
  bar.OnLButtonDown(6, 163);
  timers.Advance(2000);
  EXPECT_EQ(host.Codes(), (std::vector<int>(7, DUI_SB_PAGEDOWN)));
  EXPECT_EQ(bar.GetPos(), 700);
  EXPECT_EQ(bar.HitPart(6, 163), DUI_SP_THUMB);
  bar.OnLButtonUp(6, 163);
}

// Dragging the thumb reports each new thumb position (the bar's own position stays until
// the release), keeps tracking outside the bar, clamps to the range, and the release
// reports the last thumb position.
TEST_F(ScrollInputTest, ThumbDrag) {
  bar.OnLButtonDown(6, 20);
  EXPECT_TRUE(host.codes.empty());
  bar.OnMouseMove(6, 50);   // 30 pixels of 150: 150 of 750
  bar.OnMouseMove(6, 50);   // no change, nothing sent
  bar.OnMouseMove(300, 400);
  bar.OnMouseMove(-50, -100);
  bar.OnMouseMove(400, 119);  // 99 pixels: 495
  ASSERT_EQ(host.codes.size(), 4u);
  const std::vector<std::pair<int, int>> tracked{{5, 150}, {5, 750}, {5, 0}, {5, 495}};
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    EXPECT_EQ(host.codes[i].code, tracked[i].first) << i;
    EXPECT_EQ(host.codes[i].position, tracked[i].second) << i;
  }
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(bar.GetThumbRect().top, 13 + 99);

  bar.OnLButtonUp(400, 119);
  ASSERT_EQ(host.codes.size(), 5u);
  EXPECT_EQ(host.codes.back().code, DUI_SB_THUMBPOSITION);
  EXPECT_EQ(host.codes.back().position, 495);
  EXPECT_EQ(bar.GetPos(), 495);
  EXPECT_EQ(bar.GetPressedPart(), DUI_SP_NOWHERE);
  bar.OnMouseMove(6, 300);
  EXPECT_EQ(host.codes.size(), 5u);
}

}  // namespace
