#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "FeedbackDlg/CFeedBackDlg.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "clienttest/AppWindow.h"
#include "clienttest/ProgramSkin.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace {

struct Box {
  std::wstring text;
  std::wstring caption;
  unsigned buttons;
  unsigned icon;
};

// The program's side: a fake module that records the records it is handed.
class FakeFeedbackHost final : public IFeedbackDlgHost {
 public:
  Skin* skin = nullptr;
  plat::HWND main = nullptr;
  bool moduleTakes = true;
  int trayCloses = 0;
  plat::HWND iconWindow = nullptr;
  std::vector<Box> boxes;
  std::vector<FeedbackRequest> sent;

  Skin* SkinObject() override { return skin; }
  void SetAppIcon(plat::HWND window) override { iconWindow = window; }
  plat::HWND MainWindow() override { return main; }
  void CloseTrayMenu() override { ++trayCloses; }
  void MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons, unsigned icon) override {
    boxes.push_back({text, caption, buttons, icon});
  }
  bool SendFeedback(const FeedbackRequest& request) override {
    sent.push_back(request);
    return moduleTakes;
  }
};

class FeedBackDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = clienttest::OpenProgramSkin();
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
    ASSERT_TRUE(plat::ui::MoveWindow(main_.Hwnd(), 100, 100, 800, 600, plat::TRUE));
    host_.main = main_.Hwnd();
  }
  void TearDown() override {
    dlg_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Open() {
    if (dlg_ == nullptr) dlg_ = std::make_unique<CFeedBackDlg>(host_);
    return dlg_->ShowDialog();
  }
  plat::HWND Hwnd() { return dlg_->GetSafeHwnd(); }
  CtrlBase* Control(const wchar_t* name) { return _GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, name)); }
  bool Shown(const wchar_t* name) { return DuiSelect(Control(name))->IsVisible() == DUI_TRUE; }
  void Click(const wchar_t* name) {
    plat::SendMessage(Hwnd(), WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(Control(name)), 0);
  }
  // The user types: the text is set and the edit reports the change.
  void Type(const std::wstring& text) {
    CtrlBase* edit = Control(L"FeedBackEditCtrl");
    DuiSetControlEditText(edit, text);
    plat::SendMessage(Hwnd(), WM_DUI_EDITCHANGE, reinterpret_cast<plat::WPARAM>(edit), 0);
  }
  std::wstring Typed() { return DuiGetControlEditText(Control(L"FeedBackEditCtrl")); }
  bool Ticked() { return DuiGetControlCheck(Control(L"UploadCheckBox")) != 0; }
  bool Visible() { return plat::ui::IsWindowVisible(Hwnd()) != plat::FALSE; }
  bool MainEnabled() { return plat::ui::IsWindowEnabled(main_.Hwnd()) != plat::FALSE; }

  std::unique_ptr<Skin> skin_;
  FakeFeedbackHost host_;
  std::vector<std::wstring> shows_;
  clienttest::AppWindow main_{L"main", &shows_};
  std::unique_ptr<CFeedBackDlg> dlg_;
};

}  // namespace

// Opening disables the main window and shows the form centred over it with its caption as
// title, the check box ticked and the focus in the text box.
TEST_F(FeedBackDlgTest, OpensOverTheDisabledMainWindow) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Visible());
  EXPECT_FALSE(MainEnabled());
  EXPECT_TRUE(plat::ui::IsWindowEnabled(Hwnd()));
  EXPECT_EQ(plat::ui::GetWindowText(Hwnd()), L"意见反馈");
  EXPECT_EQ(host_.iconWindow, Hwnd());
  EXPECT_TRUE(Ticked());
  EXPECT_TRUE(Shown(L"DescStatic"));
  EXPECT_FALSE(Shown(L"WarnTooShortStatic"));
  plat::ui::RECT placed{};
  plat::ui::GetWindowRect(Hwnd(), &placed);
  EXPECT_EQ((placed.left + placed.right) / 2, 500);
  EXPECT_EQ((placed.top + placed.bottom) / 2, 400);
  ASSERT_TRUE(support::PumpUntil([&] { return DuiSelect(Control(L"FeedBackEditCtrl"))->HasFocus() == DUI_TRUE; }, 5000));
  Type(L"上传大文件时进度条停在99%不动了，重启后也一样。");
  plat::ui::SaveWindowPng(Hwnd(), plat::ui::ScreenshotDir() + "/feedback_dialog.png");
}

// White space alone is refused with the notice and nothing is sent; 9 characters show the
// too-short warning, which typing a tenth hides again.
TEST_F(FeedBackDlgTest, RefusesEmptyAndShortTexts) {
  ASSERT_TRUE(Open());
  Type(L"    ");
  Click(L"OkBtn");
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].text, L"请留下你的宝贵意见，谢谢！");
  EXPECT_EQ(host_.boxes[0].caption, L"提示");
  EXPECT_EQ(host_.boxes[0].buttons, 1u);
  EXPECT_EQ(host_.boxes[0].icon, 32u);
  Type(L"123456789");
  plat::SendMessage(Hwnd(), plat::WM_COMMAND, plat::ui::IDOK, 0);  // Enter
  EXPECT_TRUE(Shown(L"WarnTooShortStatic"));
  EXPECT_FALSE(Shown(L"DescStatic"));
  plat::ui::SaveWindowPng(Hwnd(), plat::ui::ScreenshotDir() + "/feedback_too_short.png");
  Type(L"12345678");
  EXPECT_TRUE(Shown(L"WarnTooShortStatic"));
  Type(L"1234567890");
  EXPECT_FALSE(Shown(L"WarnTooShortStatic"));
  EXPECT_TRUE(Shown(L"DescStatic"));
  EXPECT_TRUE(host_.sent.empty());
  EXPECT_EQ(host_.boxes.size(), 1u);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(host_.trayCloses, 1) << "clicks close the tray menu first";
}

// Ten characters go to the module with the check box's choice; only then the dialog says
// the feedback was submitted (handed over, not yet uploaded), resets and closes, and the
// main window is enabled again.
TEST_F(FeedBackDlgTest, SendsTheRecordThenSaysSubmitted) {
  for (const bool logs : {true, false}) {
    host_.boxes.clear();
    host_.sent.clear();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Typed(), L"") << "reopened empty";
    EXPECT_TRUE(Ticked()) << "reopened ticked";
    if (!logs) DuiSetControlCheck(Control(L"UploadCheckBox"), 0);  // the user unticks it
    Type(L"  1234567890  ");
    Click(L"OkBtn");
    ASSERT_EQ(host_.sent.size(), 1u);
    EXPECT_EQ(host_.sent[0].text, L"1234567890");
    EXPECT_EQ(host_.sent[0].attachLogs, logs ? 1 : 0);
    EXPECT_EQ(host_.sent[0].contentType, 0);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].text, kFeedbackSubmittedText);
    EXPECT_EQ(host_.boxes[0].text.find(L"成功"), std::wstring::npos);
    EXPECT_EQ(host_.boxes[0].icon, 1u);
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(MainEnabled());
    EXPECT_EQ(Typed(), L"");
    EXPECT_TRUE(Ticked());
  }
}

// When the module does not take the feedback the user is told so and keeps the text.
TEST_F(FeedBackDlgTest, RefusedHandOverKeepsTheText) {
  host_.moduleTakes = false;
  ASSERT_TRUE(Open());
  Type(L"一个足够长的问题反馈内容");
  Click(L"OkBtn");
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].text, kFeedbackFailedText);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Typed(), L"一个足够长的问题反馈内容");
  EXPECT_FALSE(MainEnabled());
}

// The close and cancel buttons, Escape and the main window's close reset and hide the
// dialog and enable the main window.
TEST_F(FeedBackDlgTest, EveryCloseResets) {
  for (int way = 0; way < 4; ++way) {
    ASSERT_TRUE(Open());
    Type(L"12345");
    Click(L"OkBtn");
    DuiSetControlCheck(Control(L"UploadCheckBox"), 0);
    ASSERT_TRUE(Shown(L"WarnTooShortStatic"));
    switch (way) {
      case 0: Click(L"CloseBtn"); break;
      case 1: Click(L"CancelBtn"); break;
      case 2: plat::SendMessage(Hwnd(), plat::WM_COMMAND, plat::ui::IDCANCEL, 0); break;
      default: dlg_->CloseIfVisible();
    }
    EXPECT_FALSE(Visible()) << way;
    EXPECT_TRUE(MainEnabled()) << way;
    EXPECT_EQ(Typed(), L"") << way;
    EXPECT_TRUE(Ticked()) << way;
    EXPECT_FALSE(Shown(L"WarnTooShortStatic")) << way;
    EXPECT_TRUE(Shown(L"DescStatic")) << way;
  }
  EXPECT_TRUE(host_.sent.empty());
}

// Without the skin's form the dialog is not made and the main window stays enabled.
TEST_F(FeedBackDlgTest, NoFormNoDialog) {
  host_.skin = nullptr;
  EXPECT_FALSE(Open());
  EXPECT_TRUE(MainEnabled());
}
