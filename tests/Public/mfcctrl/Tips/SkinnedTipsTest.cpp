#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/Tips/CDocDragMoveDlg.h"
#include "mfcctrl/Tips/CFileNameTipDlg.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/Skin.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/StagedSkin.h"
#include "support/TempHome.h"

namespace skinned_tips {

using namespace plat::ui;

// 8 pixels per character.
class FixedMetrics final : public ITipTextMetrics {
 public:
  SIZE Measure(const std::wstring& text, int, plat::UINT) override {
    return {static_cast<plat::LONG>(text.size()) * 8, 16};
  }
};

// The plug-in's skin as the build stages it, over a view at (100, 100) on the screen.
class SkinnedTipsTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    skin = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin);
    ASSERT_TRUE(view.Make());
  }
  static RECT Rect(plat::HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect;
  }

  std::unique_ptr<plat::skin::Skin> skin;
  drawntest::RecordingWindow view;
  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
};

// The name tip shows where it is told, keeping its size, for seven seconds; a second show
// starts the time over. Enter, Escape and help leave it as it is.
TEST_F(SkinnedTipsTest, NameTipShowsForSevenSeconds) {
  CFileNameTipDlg tip(skin.get(), timers);
  ASSERT_TRUE(tip.Create(view.GetSafeHwnd()));
  const plat::HWND hwnd = tip.GetSafeHwnd();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_TRUE(GetWindowExStyle(hwnd) & WS_EX_TOPMOST);
  const RECT before = Rect(hwnd);

  tip.ShowAt(plat::POINT{300, 400});
  ASSERT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(Rect(hwnd), (RECT{300, 400, 300 + Width(before), 400 + Height(before)}));
  EXPECT_TRUE(SaveWindowPng(hwnd, ScreenshotDir() + "/file_name_tip.png"));

  plat::SendMessage(hwnd, plat::WM_COMMAND, IDOK, 0);
  plat::SendMessage(hwnd, plat::WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(plat::SendMessage(hwnd, 0x0053, 0, 0), 1);
  EXPECT_TRUE(IsWindowVisible(hwnd));

  timers.Advance(5000);
  tip.ShowAt(plat::POINT{310, 400});
  timers.Advance(6999);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  timers.Advance(1);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_FALSE(timers.Running(CFileNameTipDlg::kHideTimerId));

  CFileNameTipDlg bare(nullptr, timers);
  EXPECT_FALSE(bare.Create(view.GetSafeHwnd()));
}

// The label is as wide as the verb and the name need: a long name widens it, a short one
// narrows it again; the verb follows the mode. It follows the cursor 20 right and 16 below
// and never activates.
TEST_F(SkinnedTipsTest, MoveLabelFitsItsTexts) {
  FixedMetrics metrics;
  CDocDragMoveDlg label(skin.get(), &metrics);
  ASSERT_TRUE(label.Create());
  label.SetOwnerView(view.GetSafeHwnd());
  const plat::HWND hwnd = label.GetSafeHwnd();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_TRUE(GetWindowExStyle(hwnd) & WS_EX_NOACTIVATE);
  const int height = Height(Rect(hwnd));

  label.SetMode(IMoveLabel::kModeMove);
  label.SetTargetName(L"照片");
  label.Refresh();
  ASSERT_TRUE(IsWindowVisible(hwnd));
  const int tagLeft = 27;  // the row's tag in the list at (1, 1)
  EXPECT_EQ(label.GetTagWidth(), 3 * 8 + 10);
  EXPECT_EQ(Width(Rect(hwnd)), tagLeft + 34 + (2 * 8 + 10) - 5);
  EXPECT_EQ(Height(Rect(hwnd)), height);

  label.SetTargetName(std::wstring(30, L'长'));
  label.Refresh();
  EXPECT_EQ(Width(Rect(hwnd)), tagLeft + 34 + (30 * 8 + 10) - 5);
  label.SetTargetName(L"a");
  label.Refresh();
  EXPECT_EQ(Width(Rect(hwnd)), tagLeft + 34 + (8 + 10) - 5);

  label.SetMode(7);
  label.Refresh();
  EXPECT_EQ(label.GetTagWidth(), 10);

  label.MoveToCursor(30, 40);
  EXPECT_EQ(Rect(hwnd).left, 150);
  EXPECT_EQ(Rect(hwnd).top, 156);

  // Near the work area's right and bottom edges it goes left of and above the cursor, whole.
  const RECT work = GetWorkArea();
  const int width = Width(Rect(hwnd));
  label.MoveToCursor(work.right - 100 - 10, work.bottom - 100 - 5);
  EXPECT_EQ(Rect(hwnd).left, work.right - 10 - 20 - width);
  EXPECT_EQ(Rect(hwnd).top, work.bottom - 5 - 16 - height);
  label.SetTargetName(std::wstring(30, L'长'));  // wider where it stands: still whole
  label.Refresh();
  EXPECT_LE(Rect(hwnd).right, work.right);
  EXPECT_EQ(Rect(hwnd).right, work.right - 10 - 20);
  label.Hide();
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

// In the real font, for the screenshots: a move onto a folder and a copy from outside.
TEST_F(SkinnedTipsTest, MoveLabelScreenshot) {
  CDocDragMoveDlg label(skin.get());
  ASSERT_TRUE(label.Create());
  label.SetOwnerView(view.GetSafeHwnd());
  label.SetTargetName(L"旅行照片 2024");
  label.Refresh();
  ASSERT_TRUE(drawntest::PumpPosted());
  EXPECT_TRUE(SaveWindowPng(label.GetSafeHwnd(), ScreenshotDir() + "/move_to_label.png"));
  label.SetMode(IMoveLabel::kModeCopy);
  label.SetTargetName(L"我的文件夹");
  label.Refresh();
  ASSERT_TRUE(drawntest::PumpPosted());
  EXPECT_TRUE(SaveWindowPng(label.GetSafeHwnd(), ScreenshotDir() + "/copy_to_label.png"));
}

// Without the skin, or with a form that lacks one of the elements it draws with, there is
// no window and the label does nothing; the plug-in's label is made once.
TEST_F(SkinnedTipsTest, MoveLabelWithoutItsElements) {
  const char* const forms[] = {
      R"(<form width="200" height="30"><container name="frmbg" rect="0,0,200,30"/>
         <container name="frmfgInner" rect="1,1,199,29"/></form>)",
      R"(<form width="200" height="30"><list name="lstvMenu" rect="0,0,200,30"/>
         <container name="frmfgInner" rect="1,1,199,29"/></form>)",
      R"(<form width="200" height="30"><list name="lstvMenu" rect="0,0,200,30"/>
         <container name="frmbg" rect="0,0,200,30"/></form>)",
  };
  for (const char* form : forms) {
    support::TempDir dir;
    support::WriteFile(dir.File("Default.skn"), R"(<theme><font name="default" face="微软雅黑" size="12"/></theme>)");
    support::WriteFile(dir.File("DragMoveDUI.xml"), form);
    support::WriteFile(dir.File("Test.dui"), R"(<skin><form name="DragMoveDUI" file="DragMoveDUI.xml"/></skin>)");
    auto partial = plat::skin::Skin::Open(dir.File("Test.dui"), dir.File("Default.skn"));
    ASSERT_TRUE(partial);
    CDocDragMoveDlg label(partial.get());
    EXPECT_FALSE(label.Create()) << form;
  }

  CDocDragMoveDlg& shared = GetDragMoveLabel(nullptr);
  EXPECT_EQ(&GetDragMoveLabel(skin.get()), &shared);
  EXPECT_EQ(shared.GetSafeHwnd(), nullptr);
  shared.Refresh();
  shared.MoveToCursor(1, 1);
  shared.Hide();
  FreeDragMoveLabel();
  CDocDragMoveDlg& made = GetDragMoveLabel(skin.get());
  EXPECT_NE(made.GetSafeHwnd(), nullptr);
  FreeDragMoveLabel();
}

}  // namespace skinned_tips
