#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TipFakes.h"
#include "Transport/TransferWindow/CShutDownTipsDlg.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "support/StagedSkin.h"
#include "support/TempHome.h"

using namespace plat::skin;
using Calls = std::vector<std::string>;
using tipfakes::FakePowerOff;
using tipfakes::FakeTimers;
using tipfakes::FakeTipHost;

namespace {

class ShutDownTipsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin_);
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // A count-down as the transfer window makes it, run modally with during() called from
  // inside its loop.
  plat::ui::INT_PTR Run(const std::function<void(CShutDownTipsDlg&)>& during, int seconds = 30) {
    host_.calls.clear();
    CShutDownTipsDlg dialog(host_, power_, timers_, nullptr);
    dialog.SetSeconds(seconds);
    dialog.SetSkin(skin_.get());
    QTimer::singleShot(0, [&] {
      power_.watched = dialog.GetSafeHwnd();
      during(dialog);
    });
    const plat::ui::INT_PTR result = dialog.DoModal();
    EXPECT_FALSE(timers_.Running(CShutDownTipsDlg::kCountTimer));
    return result;
  }

  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }
  std::wstring Shown() {
    CtrlBase* control = Control(L"TimerStatic");
    control->ctrl->SelectElement(control->id);
    return control->ctrl->GetText();
  }
  void ClickOn(CShutDownTipsDlg& dialog, const wchar_t* name) {
    CtrlBase* control = Control(name);
    ASSERT_NE(control, nullptr);
    control->ctrl->SelectElement(control->id);
    const DuiRect r = control->ctrl->GetRect();
    const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* host = dialog.Widget();
    QWidget* target = host->childAt(point);
    if (target == nullptr) target = host;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
  }

  std::unique_ptr<Skin> skin_;
  FakeTipHost host_;
  FakePowerOff power_{host_};
  support::ManualClock clock_;
  FakeTimers timers_{clock_};
};

}  // namespace

// The count-down starts at 30 under the caption "自动关机", goes down once a second, and at 0
// hides itself and switches the computer off. A screenshot goes to the screens folder.
TEST_F(ShutDownTipsDlgTest, CountsDownAndSwitchesOffAtZero) {
  std::wstring caption;
  std::vector<std::wstring> shown;
  Calls before;
  const plat::ui::INT_PTR result = Run([&](CShutDownTipsDlg& dialog) {
    caption = plat::ui::GetWindowText(dialog.GetSafeHwnd());
    shown.push_back(Shown());
    plat::ui::SaveWindowPng(dialog.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/shutdown_countdown.png");
    EXPECT_EQ(timers_.Period(CShutDownTipsDlg::kCountTimer), 1000u);
    timers_.Advance(1000);
    shown.push_back(Shown());
    timers_.Advance(28000);
    shown.push_back(Shown());
    before = host_.calls;
    timers_.Advance(1000);
  });
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(caption, L"自动关机");
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"30", L"29", L"1"}));
  EXPECT_EQ(before, Calls{});
  EXPECT_EQ(host_.calls, (Calls{"Open", "PowerOff"}));
}

// "OKBtn" switches off at once at any second; with the user interface locked the
// remembered password is forgotten first.
TEST_F(ShutDownTipsDlgTest, OkSwitchesOffAtOnce) {
  struct Case {
    std::uint64_t after;
    bool locked;
    Calls calls;
  };
  const Case cases[] = {
      {0, false, {"Open", "PowerOff"}},
      {17000, false, {"Open", "PowerOff"}},
      {29000, true, {"Open", "ClearRememberedPassword", "PowerOff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    host_.locked = c.locked;
    const plat::ui::INT_PTR result = Run([&](CShutDownTipsDlg& dialog) {
      timers_.Advance(c.after);
      ClickOn(dialog, L"OKBtn");
    });
    EXPECT_EQ(result, plat::ui::IDOK);
    EXPECT_EQ(host_.calls, c.calls);
  }
}

// "CancelBtn", "CloseBtn", Esc and Enter end the count-down with the computer left on, and
// no tick comes after.
TEST_F(ShutDownTipsDlgTest, CancelLeavesTheComputerOn) {
  const std::vector<std::pair<const char*, std::function<void(CShutDownTipsDlg&)>>> ways = {
      {"CancelBtn", [&](CShutDownTipsDlg& d) { ClickOn(d, L"CancelBtn"); }},
      {"CloseBtn", [&](CShutDownTipsDlg& d) { ClickOn(d, L"CloseBtn"); }},
      {"Esc", [](CShutDownTipsDlg& d) { QTest::keyClick(d.Widget(), Qt::Key_Escape); }},
      {"Enter", [](CShutDownTipsDlg& d) { QTest::keyClick(d.Widget(), Qt::Key_Return); }},
  };
  for (const auto& [name, cancel] : ways) {
    SCOPED_TRACE(name);
    int left = 0;
    const plat::ui::INT_PTR result = Run([&](CShutDownTipsDlg& dialog) {
      timers_.Advance(29000);
      cancel(dialog);
      left = dialog.SecondsLeft();
    });
    timers_.Advance(5000);
    EXPECT_EQ(result, plat::ui::IDCANCEL);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(host_.calls, Calls{});
  }
}

// When the login manager cannot be reached the computer stays on, the remembered password
// is kept, and the dialog still closes.
TEST_F(ShutDownTipsDlgTest, UnreachableLoginManagerLeavesTheComputerOn) {
  power_.reachable = false;
  host_.locked = true;
  EXPECT_EQ(Run([&](CShutDownTipsDlg&) { timers_.Advance(30000); }), plat::ui::IDOK);
  EXPECT_EQ(host_.calls, Calls{"Open refused"});
}

// A count-down set to fewer seconds ends sooner; F1 is swallowed.
TEST_F(ShutDownTipsDlgTest, SecondsSetByTheWindowAndHelp) {
  plat::LRESULT help = 0;
  std::wstring first;
  Calls atTwo;
  const plat::ui::INT_PTR result = Run(
      [&](CShutDownTipsDlg& dialog) {
        first = Shown();
        help = plat::SendMessage(dialog.GetSafeHwnd(), 0x0053, 0, 0);
        timers_.Advance(2000);
        atTwo = host_.calls;
        timers_.Advance(1000);
      },
      3);
  EXPECT_EQ(result, plat::ui::IDOK);
  EXPECT_EQ(first, L"3");
  EXPECT_EQ(help, plat::TRUE);
  EXPECT_EQ(atTwo, Calls{});
  EXPECT_EQ(host_.calls, (Calls{"Open", "PowerOff"}));
}

// Without a skin, or with a skin lacking the form, there is no count-down and nothing is
// switched off.
TEST_F(ShutDownTipsDlgTest, MissingFormRefusesTheCountDown) {
  auto other = support::OpenStagedSkin("SampleSkin", "Sample.dui");
  ASSERT_TRUE(other);
  for (Skin* skin : {static_cast<Skin*>(nullptr), other.get()}) {
    SCOPED_TRACE(skin ? "no form" : "no skin");
    CShutDownTipsDlg dialog(host_, power_, timers_, nullptr);
    dialog.SetSkin(skin);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    timers_.Advance(60000);
    EXPECT_FALSE(timers_.Running(CShutDownTipsDlg::kCountTimer));
    EXPECT_EQ(host_.calls, Calls{});
  }
}
