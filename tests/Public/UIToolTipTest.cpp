#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cwchar>
#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/UIToolTip.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/BufferDC.h"
#include "plat/msg/Window.h"
#include "plat/ui/RecordingDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/ManualClock.h"

namespace {

using namespace plat::ui;
using DUI2014::UIToolTip;
using plat::LONG;

LOGFONT TipFont() {
  LOGFONT lf;
  lf.lfHeight = -12;
  std::wcsncpy(lf.lfFaceName, L"微软雅黑", 31);
  return lf;
}

// The owner sits at (100, 100) on the screen; its hot rectangle (10, 10, 110, 60) is
// (110, 110, 210, 160) there. The tooltip's own timer is stopped: the tests tick it.
class UIToolTipTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Make());
    ASSERT_TRUE(tip.Create(owner.GetSafeHwnd(), TipFont()));
    plat::KillTimer(tip.GetHwnd(), UIToolTip::kTimerId);
    QCursor::setPos(150, 130);
  }
  void Tick() { plat::SendMessage(tip.GetHwnd(), plat::WM_TIMER, UIToolTip::kTimerId, 0); }
  bool Visible() { return IsWindowVisible(tip.GetHwnd()); }
  // Armed, then shown after the cursor rested the 200 ms.
  void ShowNow() {
    ASSERT_TRUE(tip.Show(L"上传中", 10, 10, 110, 60));
    Tick();
    clock.Advance(200);
    Tick();
    ASSERT_TRUE(Visible());
  }
  RECT TipRect() {
    RECT r;
    GetWindowRect(tip.GetHwnd(), &r);
    return r;
  }

  drawntest::RecordingWindow owner;
  support::ManualClock clock;
  UIToolTip tip{clock};
};

// A second Create on the same tooltip, or an owner that is no window, is refused; Show
// needs a window and a text.
TEST_F(UIToolTipTest, Refusals) {
  EXPECT_FALSE(tip.Create(owner.GetSafeHwnd(), TipFont()));
  UIToolTip orphan(clock);
  EXPECT_FALSE(orphan.Create(nullptr, TipFont()));
  EXPECT_FALSE(orphan.Show(L"text", 0, 0, 10, 10));
  EXPECT_FALSE(tip.Show(L"", 0, 0, 10, 10));
  EXPECT_EQ(tip.GetType(), 2);
  EXPECT_EQ(GetWindowText(tip.GetHwnd()), L"UIToolTip");
}

// The text rectangle is the text's extent plus 10 in width and 1.4 times its height; a
// text wider than 1000 pixels gets a 1010-pixel rectangle and is drawn with an ellipsis.
TEST_F(UIToolTipTest, TextRectangle) {
  BufferDC measure(1, 1);
  measure.SelectFont(Font::FromLogFont(TipFont()));
  const SIZE extent = measure.GetTextExtent(L"文件上传中");
  ASSERT_TRUE(tip.Show(L"文件上传中", 0, 0, 10, 10));
  EXPECT_EQ(tip.GetTextRect(), (RECT{0, 0, extent.cx + 10, static_cast<LONG>(extent.cy * 1.4)}));

  const std::wstring longText(120, L'长');
  ASSERT_TRUE(tip.Show(longText, 0, 0, 10, 10));
  EXPECT_EQ(tip.GetTextRect().right, 1010);
  tip.m_nShown = 1;
  RecordingDC dc;
  tip.Draw(dc);
  const auto texts = dc.CallsOf(DrawCall::Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(texts[0].text.lines.size(), 1u);
  const std::wstring& shown = texts[0].text.lines[0].text;
  EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
  EXPECT_EQ(texts[0].color.ToRgb(), RGB(60, 60, 90));
  const auto lines = dc.CallsOf(DrawCall::Kind::Line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].color.ToRgb(), RGB(220, 210, 200));
}

// The tip appears once the cursor has rested 200 ms, 20 pixels below it, sized to the text
// rectangle plus one; a move before then starts the wait again.
TEST_F(UIToolTipTest, AppearsAfterTheCursorRests) {
  ASSERT_TRUE(tip.Show(L"上传中", 10, 10, 110, 60));
  Tick();  // the cursor "moved" from where the tip last saw it
  clock.Advance(150);
  QCursor::setPos(160, 130);
  Tick();
  clock.Advance(199);
  Tick();
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(tip.IsPending());
  clock.Advance(1);
  Tick();
  EXPECT_TRUE(Visible());
  EXPECT_FALSE(tip.IsPending());
  const RECT text = tip.GetTextRect();
  EXPECT_EQ(TipRect(), (RECT{160, 150, 160 + Width(text) + 1, 150 + Height(text) + 1}));
}

// The hold flag keeps the tip from appearing however long the cursor rests.
TEST_F(UIToolTipTest, HoldKeepsItHidden) {
  tip.m_nHold = 1;
  ASSERT_TRUE(tip.Show(L"上传中", 10, 10, 110, 60));
  for (int i = 0; i < 30; ++i) {
    Tick();
    clock.Advance(200);
  }
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(tip.IsPending());
}

// A shown tip stays while the cursor is in the rectangle for 4000 ms, then hides and does
// not come back until the next Show.
TEST_F(UIToolTipTest, HidesAfterFourSeconds) {
  ShowNow();
  clock.Advance(4000);
  Tick();
  EXPECT_TRUE(Visible());
  clock.Advance(1);
  Tick();
  EXPECT_FALSE(Visible());
  clock.Advance(200);
  Tick();
  EXPECT_FALSE(Visible());
}

struct HideCase {
  const char* name;
  void (*act)(UIToolTip& tip, support::ManualClock& clock);
};

// The cursor leaving the rectangle, a dismiss request in mode 2, focus loss and Hide all
// take the tip down.
TEST_F(UIToolTipTest, WaysToHide) {
  const HideCase cases[] = {
      {"cursor leaves", [](UIToolTip&, support::ManualClock&) { QCursor::setPos(300, 300); }},
      {"dismiss in mode 2", [](UIToolTip& t, support::ManualClock&) { t.m_nMode = 2, t.m_nDismiss = 1; }},
      {"focus lost", [](UIToolTip& t, support::ManualClock&) { plat::SendMessage(t.GetHwnd(), plat::WM_KILLFOCUS, 0, 0); }},
      {"Hide", [](UIToolTip& t, support::ManualClock&) { t.Hide(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QCursor::setPos(150, 130);
    tip.m_nMode = 1;
    ShowNow();
    c.act(tip, clock);
    Tick();
    EXPECT_FALSE(Visible());
    EXPECT_EQ(tip.m_nShown, 0);
    EXPECT_EQ(tip.m_nDismiss, 0);
  }
}

// Near the right screen edge the tip ends 10 pixels before it; near the bottom of the work
// area it goes above the cursor; mode 3 moves it 21 pixels right.
TEST_F(UIToolTipTest, PlacementKeepsToTheScreen) {
  ASSERT_TRUE(tip.Show(L"上传中", 10, 10, 110, 60));
  const RECT text = tip.GetTextRect();
  const LONG w = Width(text) + 1;
  const LONG h = Height(text) + 1;
  const LONG screenW = GetSystemMetrics(SM_CXSCREEN);
  const LONG workH = QGuiApplication::primaryScreen()->availableGeometry().bottom() + 1;
  struct Case {
    const char* name;
    int mode;
    plat::POINT screen;
    plat::POINT expected;
  } const cases[] = {
      {"plain", 1, {200, 200}, {200, 220}},
      {"mode 3", 3, {200, 200}, {221, 220}},
      {"right edge", 1, {screenW - 5, 200}, {screenW - w - 10, 220}},
      {"bottom edge", 1, {200, workH - 5}, {200, workH - 5 - h - 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tip.m_nMode = c.mode;
    tip.MoveTo(plat::POINT{c.screen.x - 100, c.screen.y - 100});
    EXPECT_EQ(TipRect(), (RECT{c.expected.x, c.expected.y, c.expected.x + w, c.expected.y + h}));
    EXPECT_FALSE(Visible());
  }
}

// With its own timer and the real clock the tip shows by itself.
TEST(UIToolTipTimerTest, OwnTimerShowsIt) {
  drawntest::RecordingWindow owner;
  ASSERT_TRUE(owner.Make());
  UIToolTip tip;
  ASSERT_TRUE(tip.Create(owner.GetSafeHwnd(), TipFont()));
  QCursor::setPos(150, 130);
  ASSERT_TRUE(tip.Show(L"上传中", 10, 10, 110, 60));
  EXPECT_TRUE(drawntest::PumpUntil([&] { return IsWindowVisible(tip.GetHwnd()) != plat::FALSE; }));
}

}  // namespace

namespace {

using namespace plat::ui;

// A control that handles WM_CLOSE itself when told to, and counts the messages it saw.
class ClosingControl : public DUI2014::UICtrlBase {
 public:
  bool keepOpen = false;
  int closes = 0;
  int painted = 0;
  bool Hot() const { return hot_ != 0; }
  void Draw(DC&) override { ++painted; }
  int HandleMessage(plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM) override {
    if (message != plat::WM_CLOSE) return 0;
    ++closes;
    return keepOpen ? 1 : 0;
  }
};

// Every message of the control's window reaches HandleMessage first: one it handles skips
// the window's default handling (a handled close keeps the window), one it leaves gets it;
// painting draws the control. The window is a child at the given rectangle.
TEST(UICtrlBaseTest, MessagesReachTheControlFirst) {
  drawntest::RecordingWindow parent;
  ASSERT_TRUE(parent.Make());
  ClosingControl control;
  ASSERT_TRUE(control.Create(parent.GetSafeHwnd(), 10, 20, 60, 50));
  EXPECT_FALSE(control.Create(parent.GetSafeHwnd(), 10, 20, 60, 50));
  const plat::HWND hwnd = control.GetHwnd();
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client, (RECT{0, 0, 50, 30}));
  BufferDC shot(1, 1);
  ASSERT_TRUE(RenderWindow(hwnd, shot));
  EXPECT_GT(control.painted, 0);

  control.keepOpen = true;
  plat::SendMessage(hwnd, plat::WM_CLOSE, 0, 0);
  EXPECT_TRUE(plat::IsWindow(hwnd));
  control.keepOpen = false;
  plat::SendMessage(hwnd, plat::WM_CLOSE, 0, 0);
  EXPECT_FALSE(plat::IsWindow(hwnd));
  EXPECT_EQ(control.closes, 2);

  control.OnMouseHover();
  EXPECT_TRUE(control.Hot());
  control.OnMouseLeave();
  EXPECT_FALSE(control.Hot());
  EXPECT_EQ(control.SetInfo(1, 2, L"info"), 1);
}

}  // namespace
