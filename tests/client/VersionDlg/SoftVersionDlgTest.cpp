/*
 * Shows the version dialog modally on the program's skin, with a fake host and hand-driven timers,
 * and checks its texts, buttons, result and raising. DoModal blocks until the dialog ends, so each
 * test hands Run a callback that executes inside the modal loop: it reads the controls while the
 * window exists, keeps what it saw in locals and clicks a button to end the loop. The locals are
 * checked once Run has returned.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>

#include "SkinKit/DuiHelpers.h"
#include "VersionDlg/SoftVersionDlg.h"
#include "clienttest/ProgramSkin.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"

using namespace plat::skin;

namespace {

class FakeHost final : public IAboutHost {
 public:
  Skin* skin = nullptr;
  int trayCloses = 0;
  plat::HWND iconWindow = nullptr;
  Skin* SkinObject() override { return skin; }
  void SetAppIcon(plat::HWND window) override { iconWindow = window; }
  std::wstring GetVersionText() override { return L"1.5.0.33"; }
  void CloseTrayMenu() override { ++trayCloses; }
  std::wstring WebSiteAddress() override { return {}; }
};

// The dialog as the window system would leave it behind other windows.
class BehindDlg : public CSoftVersionDlg {
 public:
  using CSoftVersionDlg::CSoftVersionDlg;
  // A fixed answer in place of the real window state, so raising doesn't depend on the desktop.
  bool foreground = false;

 protected:
  bool IsForeground() override { return foreground; }
};

class SoftVersionDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = clienttest::OpenProgramSkin();
    // A fatal failure here makes gtest skip the test body, so no test runs with a null skin.
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
  }
  // Carries out pending deleteLater calls now, while the skin, host and timers still exist; the
  // members are destroyed only after TearDown.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }
  bool Visible(const wchar_t* name) {
    CtrlBase* control = Control(name);
    return DuiSelect(control)->IsVisible() != DUI_FALSE;
  }
  plat::ui::INT_PTR Run(CSoftVersionDlg& dialog, const std::function<void()>& during) {
    // A zero timer fires only once an event loop runs, here the one inside DoModal. The callback
    // must end the dialog, or DoModal doesn't return.
    QTimer::singleShot(0, [during] { during(); });
    return dialog.DoModal();
  }
  void Click(CSoftVersionDlg& dialog, const wchar_t* name) {
    plat::SendMessage(dialog.GetSafeHwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(Control(name)), 0);
  }

  std::unique_ptr<Skin> skin_;
  FakeHost host_;
  support::ManualClock clock_;
  // Takes clock_, so it has to be declared after it.
  support::FakeWindowTimers timers_{clock_};
};

// Without a newer version: "up to date", the current version, one button; OK ends with 1.
TEST_F(SoftVersionDlgTest, UpToDateShowsOneButton) {
  BehindDlg dialog(host_, timers_);
  dialog.SetVersionInfo(L"1.5.0.33", L"");
  std::wstring title, current, caption;
  // These start values are the opposite of the expected ones, so the checks fail if the callback
  // never ran.
  bool cancelShown = true, newestShown = true;
  const auto result = Run(dialog, [&] {
    caption = plat::ui::GetWindowText(dialog.GetSafeHwnd());
    title = DuiGetControlText(Control(L"VersionTitleStatic"));
    current = DuiGetControlText(Control(L"CurVersionStatic"));
    cancelShown = Visible(L"CancelBtn");
    newestShown = Visible(L"ServiceVersionStatic");
    plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/version_dialog_current.png");
    Click(dialog, L"OkBtn");
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(caption, L"检查更新");
  EXPECT_EQ(title, L"当前已是最新版本。");
  EXPECT_EQ(current, L"当前版本:1.5.0.33");
  EXPECT_FALSE(cancelShown);
  EXPECT_FALSE(newestShown);
  EXPECT_EQ(host_.trayCloses, 1);
  EXPECT_NE(host_.iconWindow, nullptr);
}

// With a newer version: both versions and two buttons; OK answers 1, Cancel and Close 2.
TEST_F(SoftVersionDlgTest, NewerVersionOffersTheUpgrade) {
  for (const wchar_t* button : {L"OkBtn", L"CancelBtn", L"CloseBtn"}) {
    BehindDlg dialog(host_, timers_);
    dialog.SetVersionInfo(L"1.5.0.33", L"1.10.0.2");
    std::wstring title, newest;
    bool cancelShown = false;
    const auto result = Run(dialog, [&] {
      title = DuiGetControlText(Control(L"VersionTitleStatic"));
      newest = DuiGetControlText(Control(L"ServiceVersionStatic"));
      cancelShown = Visible(L"CancelBtn");
      if (std::wstring(button) == L"OkBtn") {
        plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/version_dialog_newer.png");
      }
      Click(dialog, button);
    });
    EXPECT_EQ(result, std::wstring(button) == L"OkBtn" ? 1 : 2);
    EXPECT_EQ(title, L"发现新版本,是否更新?");
    EXPECT_EQ(newest, L"最新版本:1.10.0.2");
    EXPECT_TRUE(cancelShown);
  }
}

// A dialog that stays behind is raised every 100 ms, 11 times at most; in front it stops.
TEST_F(SoftVersionDlgTest, RaisedAtMostElevenTimes) {
  BehindDlg dialog(host_, timers_);
  dialog.SetVersionInfo(L"1.5.0.33", L"");
  int raisedBefore = -1;
  bool runningAfter = true;
  Run(dialog, [&] {
    // 1100 ms hold 11 periods of 100 ms. The count is read before the further 500 ms, after which
    // the timer must have stopped although the dialog is still open.
    timers_.Advance(1100);
    raisedBefore = dialog.Raises();
    timers_.Advance(500);
    runningAfter = timers_.Running(1);
    Click(dialog, L"CloseBtn");
  });
  EXPECT_EQ(raisedBefore, 11);
  EXPECT_FALSE(runningAfter);

  BehindDlg front(host_, timers_);
  front.foreground = true;
  Run(front, [&] {
    // One period is enough: the first tick must find the dialog in front and stop the timer
    // without raising it.
    timers_.Advance(100);
    runningAfter = timers_.Running(1);
    raisedBefore = front.Raises();
    Click(front, L"CloseBtn");
  });
  EXPECT_FALSE(runningAfter);
  EXPECT_EQ(raisedBefore, 0);
}

}  // namespace
