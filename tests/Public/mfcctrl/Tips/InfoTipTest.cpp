#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "DrawnTestSupport.h"
#include "mfcctrl/Tips/CInfoTip.h"
#include "mfcctrl/Tips/IInfoTipView.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"

namespace {

using namespace plat::ui;

// Rows of 20 pixels in the left 200 pixels of the document, one item per row.
class RowView final : public IInfoTipView {
 public:
  bool HitTest(plat::POINT point, int* index) override {
    if (point.x >= 200 || point.y < 0) return false;
    *index = point.y / 20;
    return true;
  }
  int GetItemCount() override { return static_cast<int>(items.size()); }
  plat::POINT GetScrollPos() override { return scroll; }
  int GetViewKind() override { return 3; }
  const CacheItem* GetTipItem(int index) override {
    return loaded && index < GetItemCount() ? items[static_cast<std::size_t>(index)].get() : nullptr;
  }

  std::vector<CacheItemPtr> items;
  plat::POINT scroll{0, 0};
  bool loaded = true;
};

// 8 pixels per character, 16 per line.
class FixedMetrics final : public ITipTextMetrics {
 public:
  SIZE Measure(const std::wstring& text, int, plat::UINT) override { return {static_cast<plat::LONG>(text.size()) * 8, 16}; }
};

CacheItemPtr Item(short kind, const std::wstring& name) {
  CacheItemPtr item = NewCacheItem(kind);
  item->Name = name;
  item->ContentSize = 3 * 1024 * 1024;
  item->UpdateTime = L"20240506071809";
  return item;
}

// The view sits at (100, 100) on the screen; the cursor is placed where the relayed moves
// say it is.
class InfoTipTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    view.items.push_back(Item(kCacheItemFolder, L"文档"));
    view.items.push_back(Item(kCacheItemFile, L"readme"));
    view.items.push_back(Item(kCacheItemFile, L"photo.jpg"));
    ASSERT_TRUE(window.Make());
    ASSERT_TRUE(tip.CreateInfoTip(window.GetSafeHwnd()));
  }
  void Move(int x, int y) {
    QCursor::setPos(100 + x, 100 + y);
    tip.RelayViewMessage(plat::WM_MOUSEMOVE, MAKELPARAM(x, y));
  }
  bool Shown() { return IsWindowVisible(tip.GetHwnd()); }
  RECT TipRect() {
    RECT rect;
    GetWindowRect(tip.GetHwnd(), &rect);
    return rect;
  }

  RowView view;
  drawntest::RecordingWindow window;
  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
  FixedMetrics metrics;
  CInfoTip tip{view, timers, &metrics};
};

// The tip shows after a 500 ms rest on an item, 20 pixels below the cursor, and goes
// after 5 s; then nothing is tracked until the mouse moves again.
TEST_F(InfoTipTest, RestShowsAndTimeHides) {
  Move(30, 25);
  EXPECT_EQ(tip.GetTrackedItem(), 1);
  timers.Advance(499);
  EXPECT_FALSE(Shown());
  timers.Advance(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip.GetLines(),
            (std::vector<std::wstring>{L"readme", L"大小：3.00  MB", L"修改日期：2024/05/06 07:18", L"类型：未知文件"}));
  const RECT rect = TipRect();
  EXPECT_EQ(rect.left, 130);
  EXPECT_EQ(rect.top, 145);
  EXPECT_EQ(Width(rect), 21 * 8 + 5);
  EXPECT_EQ(Height(rect), 4 * 21);
  EXPECT_EQ(GetWindowText(tip.GetHwnd()), L"readme");

  timers.Advance(4500);
  EXPECT_TRUE(Shown());
  timers.Advance(500);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(tip.GetTrackedItem(), -1);
  EXPECT_TRUE(tip.IsSuppressed());
  EXPECT_FALSE(timers.Running(CInfoTip::kTickTimerId));
  timers.Advance(10000);
  EXPECT_FALSE(Shown());
}

// The shown tip covers the row below the cursor, yet a click there does not land on the
// tip: the mouse goes through it to the view. (Qt's offscreen screen cannot look through a
// window, so it may find no widget there at all; on a display the view's row is there.)
TEST_F(InfoTipTest, ClicksGoThroughTheTip) {
  Move(30, 25);
  timers.Advance(500);
  ASSERT_TRUE(Shown());
  const RECT rect = TipRect();
  const QPoint below(rect.left + 10, rect.top + 5);  // row 2 of the view, under the tip
  ASSERT_LT(below.y(), 100 + 3 * 20);
  const plat::ui::Window* tipWindow = plat::ui::Window::FromHandle(tip.GetHwnd());
  ASSERT_NE(tipWindow, nullptr);
  QWidget* hit = QApplication::widgetAt(below);
  EXPECT_NE(hit, tipWindow->Widget()) << "the tip takes the click meant for the row under it";
  if (hit != nullptr) {
    EXPECT_EQ(hit->window(), window.Widget()->window());
  }
}

// A move within the item starts the delay again; a move to another item hides the shown
// tip and tracks the new one; a move to the same point changes nothing.
TEST_F(InfoTipTest, MovesRestartTheDelay) {
  Move(30, 25);
  timers.Advance(400);
  Move(40, 28);
  timers.Advance(400);
  EXPECT_FALSE(Shown());
  timers.Advance(100);
  ASSERT_TRUE(Shown());

  Move(40, 28);
  EXPECT_TRUE(Shown());
  Move(40, 45);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(tip.GetTrackedItem(), 2);
  timers.Advance(500);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(tip.GetLines()[0], L"photo.jpg");
}

// Empty space, clicks, keys, the wheel and the focus hide the tip and keep it hidden
// (a timer that fires then only hides) until the mouse moves onto an item again.
TEST_F(InfoTipTest, DismissersSuppress) {
  const plat::UINT dismissers[] = {plat::WM_LBUTTONDOWN, plat::WM_RBUTTONDOWN, plat::WM_KEYDOWN,
                                   plat::WM_MOUSEWHEEL, plat::WM_SETFOCUS, plat::WM_KILLFOCUS,
                                   WM_NCLBUTTONDOWN};
  int x = 10;
  for (plat::UINT message : dismissers) {
    Move(++x, 5);
    timers.Advance(500);
    ASSERT_TRUE(Shown()) << message;
    tip.RelayViewMessage(message, 0);
    EXPECT_FALSE(Shown()) << message;
    EXPECT_TRUE(tip.IsSuppressed()) << message;
    timers.Advance(1000);
    EXPECT_FALSE(Shown()) << message;
  }

  Move(250, 5);  // right of the items
  EXPECT_TRUE(tip.IsSuppressed());
  Move(30, 70);  // below the last item
  EXPECT_TRUE(tip.IsSuppressed());
  timers.Advance(1000);
  EXPECT_FALSE(Shown());

  Move(30, 5);
  EXPECT_FALSE(tip.IsSuppressed());
  tip.RelayViewMessage(plat::WM_MOUSEMOVE, MAKELPARAM(-5, 5));  // outside: ignored
  timers.Advance(500);
  EXPECT_TRUE(Shown());
}

// The hit test sees document coordinates: the scroll position is added to the point.
TEST_F(InfoTipTest, ScrolledView) {
  view.scroll = plat::POINT{0, 40};
  Move(30, 5);
  EXPECT_EQ(tip.GetTrackedItem(), 2);
  view.scroll = plat::POINT{0, 60};
  Move(30, 6);
  EXPECT_TRUE(tip.IsSuppressed());
}

// When the show delay ends with the cursor elsewhere, or the data gone, nothing shows.
TEST_F(InfoTipTest, ShowNeedsTheCursorAndTheData) {
  Move(30, 25);
  QCursor::setPos(135, 125);
  timers.Advance(500);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(timers.Running(CInfoTip::kShowTimerId));

  view.loaded = false;
  Move(30, 26);
  timers.Advance(500);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(tip.GetLines().empty());
}

// Near the bottom of the screen the tip is 60 pixels higher than the point; at the right
// edge it ends there.
TEST_F(InfoTipTest, KeptOnTheScreen) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  tip.BuildInfoTip(0, plat::POINT{100, screenH - 40});
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TipRect().top, screenH - 100);
  tip.BuildInfoTip(2, plat::POINT{screenW - 10, 100});
  EXPECT_EQ(TipRect().right, screenW);
  EXPECT_EQ(TipRect().top, 100);
}

// The tip in the real font: a folder and a long-named file, for the screenshots.
TEST_F(InfoTipTest, Screenshot) {
  CInfoTip real(view, timers);
  ASSERT_TRUE(real.CreateInfoTip(window.GetSafeHwnd()));
  view.items.push_back(Item(kCacheItemFile, L"二零二四年第一季度财务报表与审计意见（最终修订版本，请勿外传，如需引用请先联系财务部门负责人确认）.xlsx"));
  const std::map<int, std::string> shots{{0, "info_tip_folder.png"}, {3, "info_tip_long_name.png"}};
  for (const auto& [index, file] : shots) {
    real.BuildInfoTip(index, plat::POINT{50, 50});
    ASSERT_TRUE(IsWindowVisible(real.GetHwnd()));
    EXPECT_LE(real.GetLayout().size.cx, 400 + 5);
    EXPECT_TRUE(SaveWindowPng(real.GetHwnd(), ScreenshotDir() + "/" + file));
  }
  EXPECT_GT(real.GetLayout().lineRects[0].bottom - real.GetLayout().lineRects[0].top,
            real.GetLayout().lineRects[1].bottom - real.GetLayout().lineRects[1].top);
}

}  // namespace
