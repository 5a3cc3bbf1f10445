#include <gtest/gtest.h>

#include <QCoreApplication>

#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "SkinKitFixture.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

using namespace plat::skin;
using skinkit::PaintCounter;
using skinkit::TestSkin;

namespace {

const char* kForm = R"(
  <static name="TitleStatic" rect="10,5,200,25" text="标题"/>
  <container name="Page" rect="0,30,300,200">
    <edit name="AccountEdit" rect="10,10,200,36"/>
    <edit name="CodeEdit" rect="10,40,200,66"/>
    <checkbox name="AutoCheck" rect="10,70,120,90" text="自动登录"/>
    <static name="InnerStatic" rect="10,100,200,120" text="里面"/>
  </container>)";

class DuiHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("TestDUI", kForm);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    ASSERT_TRUE(window_.Make());
    form_ = DuiGetResObject(skin_.get(), L"TestDUI", window_.GetSafeHwnd());
    ASSERT_TRUE(form_);
  }
  void TearDown() override {
    window_.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  CtrlBase* Get(const wchar_t* name) { return DuiGetControl(form_, name, true); }

  TestSkin fixture_;
  std::unique_ptr<Skin> skin_;
  PaintCounter window_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// A form opens only from a skin that has it, for a window, and sends to that window.
TEST_F(DuiHelpers, OpensAFormOnlyWhenTheSkinHasIt) {
  EXPECT_EQ(form_->Window(), window_.GetSafeHwnd());
  EXPECT_EQ(DuiGetResObject(nullptr, L"TestDUI", window_.GetSafeHwnd()), nullptr);
  EXPECT_EQ(DuiGetResObject(skin_.get(), L"NoSuchDUI", window_.GetSafeHwnd()), nullptr);
  EXPECT_EQ(DuiGetResObject(skin_.get(), L"TestDUI", nullptr), nullptr);
}

// The nested flag decides whether controls inside containers are found; nothing found is null.
TEST_F(DuiHelpers, FindsControlsByNameAtTheAskedDepth) {
  struct Case {
    const wchar_t* name;
    bool nested;
    bool found;
  };
  const Case cases[] = {
      {L"TitleStatic", false, true}, {L"TitleStatic", true, true},  {L"InnerStatic", false, false},
      {L"InnerStatic", true, true},  {L"Missing", true, false},     {L"titlestatic", true, false},
  };
  for (const Case& c : cases) {
    CtrlBase* control = DuiGetControl(form_, c.name, c.nested);
    EXPECT_EQ(control != nullptr, c.found) << std::wstring(c.name).size() << " nested " << c.nested;
  }
  EXPECT_EQ(DuiGetControl(nullptr, L"TitleStatic", true), nullptr);
}

// Texts are read and written on the control the handle names, whatever was selected before.
TEST_F(DuiHelpers, ReadsAndWritesTheTextOfTheNamedControl) {
  CtrlBase* title = Get(L"TitleStatic");
  CtrlBase* inner = Get(L"InnerStatic");
  ASSERT_TRUE(title && inner);
  EXPECT_EQ(DuiGetControlText(title), L"标题");
  EXPECT_EQ(DuiGetControlText(inner), L"里面");
  DuiSetControlText(title, L"新标题");
  EXPECT_EQ(DuiGetControlText(inner), L"里面");
  EXPECT_EQ(DuiGetControlText(title), L"新标题");
  EXPECT_EQ(DuiGetText(title->ctrl), L"新标题") << "the reader acts on the selected element";
}

// Edit text written through the accessors reads back unchanged, empty included, and each
// field keeps its own text.
TEST_F(DuiHelpers, EditTextsReadBackUnchanged) {
  CtrlBase* account = Get(L"AccountEdit");
  CtrlBase* code = Get(L"CodeEdit");
  ASSERT_TRUE(account && code);
  DuiSetControlEditText(code, L"0000");
  for (const std::wstring text : {L"user@example.com", L"中文 名字", L"", L" 空格 "}) {
    DuiSetControlEditText(account, text);
    EXPECT_EQ(DuiGetControlEditText(account), text);
  }
  EXPECT_EQ(DuiGetControlEditText(code), L"0000");
  DuiSelect(code);
  DuiSetEditText(code->ctrl, L"1234");
  EXPECT_EQ(DuiGetEditText(code->ctrl), L"1234");
}

// A check box reads back as set: 1 checked, 0 cleared; any non-zero value checks.
TEST_F(DuiHelpers, CheckStatesReadBackAsSet) {
  CtrlBase* check = Get(L"AutoCheck");
  ASSERT_TRUE(check);
  for (const auto& [set, read] : {std::pair{1, 1}, {0, 0}, {2, 1}, {-1, 1}, {0, 0}}) {
    DuiSetControlCheck(check, set);
    EXPECT_EQ(DuiGetControlCheck(check), read) << "set " << set;
  }
}

// The action call answers true on a live control and leaves its text; preparing an edit
// changes nothing visible.
TEST_F(DuiHelpers, ActionAndPreparationKeepTheField) {
  CtrlBase* account = Get(L"AccountEdit");
  ASSERT_TRUE(account);
  DuiSetControlEditText(account, L"反馈内容");
  EXPECT_TRUE(DuiControlAction(account));
  DuiPrepareEdit(account);
  EXPECT_EQ(DuiGetControlEditText(account), L"反馈内容");
}

// RedrawNow paints a window at once and fails for what is no window.
TEST_F(DuiHelpers, RedrawNowPaintsAtOnce) {
  ASSERT_TRUE(support::PumpUntil([&] { return window_.paints > 0; }, 10000));
  const int before = window_.paints;
  EXPECT_TRUE(RedrawNow(window_.GetSafeHwnd()));
  EXPECT_EQ(window_.paints, before + 1);
  EXPECT_FALSE(RedrawNow(nullptr));
}

// FocusSkinControl moves the keyboard focus to the named edit, from one field to the other.
TEST_F(DuiHelpers, FocusSkinControlMovesTheFocus) {
  CtrlBase* account = Get(L"AccountEdit");
  CtrlBase* code = Get(L"CodeEdit");
  ASSERT_TRUE(account && code);
  plat::ui::SetForegroundWindow(window_.GetSafeHwnd());
  for (CtrlBase* field : {account, code, account}) {
    FocusSkinControl(field);
    ASSERT_TRUE(support::PumpUntil([&] { return DuiSelect(field)->HasFocus() == DUI_TRUE; }, 5000));
    EXPECT_EQ(DuiSelect(field == account ? code : account)->HasFocus(), DUI_FALSE);
  }
}
