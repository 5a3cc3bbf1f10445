#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>

#include "Untils/IniFile.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/TempHome.h"
#include "upgrade/MsgBoxCalUpgrade.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "upgrade/UpgradeStore.h"

using namespace plat::skin;

namespace {

class MsgBoxCalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = clienttest::OpenProgramSkin();
    ASSERT_TRUE(skin_);
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }

  // Runs the box with during() called from inside its modal loop.
  int Run(int flags, const std::function<void(plat::HWND)>& during) {
    QTimer::singleShot(0, [&] { during(plat::FindWindow(L"#32770", L"版本更新")); });
    return MsgBoxCalUpgrade::MessageBoxCal(skin_.get(), L"有新版本咯，赶紧去升级体验最新功能吧！", L"版本更新", flags);
  }
  void Click(plat::HWND box, const wchar_t* name) {
    plat::SendMessage(box, WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(Control(name)), 0);
  }
  void Tick() {
    CtrlBase* box = Control(L"MsgBoxCalCheckBox");
    box->ctrl->SelectElement(box->id);
    box->ctrl->SetCheck(DUI_TRUE);
  }
  static std::wstring NoTips() {
    CIniFile ini;
    ini.SetPath(UpgradeStore::UpgradeIniPath());
    return ini.ReadString(L"UPGRADE", L"version_no_tips");
  }

  support::TempHome home_;
  std::unique_ptr<Skin> skin_;
};

// 0x821: one "确定" button, warning icon, no check box; OK answers 1, even when the hidden
// box was ticked.
TEST_F(MsgBoxCalTest, NoticeHasOneButtonAndNoCheckBox) {
  bool secondShown = true, checkShown = true;
  std::wstring okText;
  const int result = Run(0x821, [&](plat::HWND box) {
    secondShown = IsDuiCtrlVisible(Control(L"CancelBtn"));
    checkShown = IsDuiCtrlVisible(Control(L"MsgBoxCalCheckBox"));
    okText = GetDuiCtrlText(Control(L"OKBtn"));
    Tick();
    Click(box, L"OKBtn");
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(secondShown);
  EXPECT_FALSE(checkShown);
  EXPECT_EQ(okText, L"确定");
}

// 0x1a0: "是" answers 32, "否" and Close 64; a ticked box adds 0x80 and copies "version"
// into "version_no_tips" of Upgrade.ini, an unticked one leaves the file alone.
TEST_F(MsgBoxCalTest, YesNoQuestionWithTick) {
  CIniFile ini;
  ini.SetPath(UpgradeStore::UpgradeIniPath());
  ini.WriteString(L"UPGRADE", L"version", L"2.1.0");
  const struct {
    const wchar_t* button;
    bool tick;
    int result;
  } cases[] = {{L"OKBtn", false, 32}, {L"CancelBtn", false, 64}, {L"CloseBtn", false, 64}, {L"OKBtn", true, 32 | 0x80}};
  for (const auto& c : cases) {
    std::wstring second;
    const int result = Run(0x1a0, [&](plat::HWND box) {
      second = GetDuiCtrlText(Control(L"CancelBtn"));
      if (c.tick) Tick();
      Click(box, c.button);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(second, L"否");
    EXPECT_EQ(NoTips(), c.tick ? L"2.1.0" : L"");
  }
}

// 0x5013: "升级" and "取消" with the question icon and "不再提醒"; shown topmost and
// centred. A screenshot goes to the screens folder.
TEST_F(MsgBoxCalTest, UpgradeQuestionLooksAsAsked) {
  std::wstring ok, second, check;
  plat::ui::RECT placed{};
  const int result = Run(0x5013, [&](plat::HWND box) {
    ok = GetDuiCtrlText(Control(L"OKBtn"));
    second = GetDuiCtrlText(Control(L"CancelBtn"));
    check = GetDuiCtrlText(Control(L"MsgBoxCalCheckBox"));
    plat::ui::GetWindowRect(box, &placed);
    plat::ui::SaveWindowPng(box, plat::ui::ScreenshotDir() + "/upgrade_prompt.png");
    Click(box, L"CancelBtn");
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(ok, L"升级");
  EXPECT_EQ(second, L"取消");
  EXPECT_EQ(check, L"不再提醒");
  EXPECT_EQ(placed.right - placed.left, 388);
}

}  // namespace
