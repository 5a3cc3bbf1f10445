/*
 * Checks the skin helper routines against a real skin loaded from disk rather than a mock. For
 * each test the fixture writes the skin files, opens the skin, creates a popup window and attaches
 * the form to it. The tests then look up controls by name and pass the resulting handles to the
 * routines that read or change them. A handle pairs an element id with a control interface shared
 * across the form, so the selected element is state that successive calls have in common.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <memory>
#include <string>

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowStyles.h"
#include "support/TempHome.h"

using namespace plat::skin;

namespace {

const char* kTheme = R"(<theme><font name="default" face="微软雅黑" size="12"/></theme>)";

// Crumb and Hidden sit one level down inside AddrBar, while AddrBar and SearchEdit are direct
// children of the form. The lookup and rectangle expectations below depend on this nesting and
// these numbers.
const char* kForm = R"(<form width="300" height="60">
  <container name="AddrBar" rect="0,0,300,30">
    <static name="Crumb" rect="10,5,90,25" text="我的文件夹"/>
    <static name="Hidden" rect="100,5,140,25" visible="false"/>
  </container>
  <edit name="SearchEdit" rect="150,35,290,55"/>
</form>)";

// A skin with one form, one menu and one picture in a temporary folder, and a window of the
// window layer to attach the form to.
class SkinRoutines : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves SetUp early and the test body is skipped, but TearDown still runs.
  void SetUp() override {
    support::WriteFile(dir_.File("Default.skn"), kTheme);
    support::WriteFile(dir_.File("Bar.xml"), kForm);
    support::WriteFile(dir_.File("Menu.xml"), R"(<menu><item id="1" text="打开"/></menu>)");
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(QColor(Qt::blue));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir_.File("btn.png")), "PNG"));
    support::WriteFile(dir_.File("Test.dui"), R"(<skin><form name="Bar" file="Bar.xml"/>)"
                                              R"(<menu name="ViewMenu" file="Menu.xml"/>)"
                                              R"(<image name="ViewChangeBtn.Normal" file="btn.png"/></skin>)");
    skin_ = Skin::Open(dir_.File("Test.dui"), dir_.File("Default.skn"));
    ASSERT_TRUE(skin_);
    ASSERT_TRUE(window_.CreateEx(0, L"SkinRoutinesTest", L"", plat::ui::WS_POPUP, {0, 0, 300, 60}, nullptr));
    form_ = AttachDuiForm(L"Bar", window_.GetSafeHwnd(), skin_.get());
    ASSERT_NE(form_, nullptr);
  }

  void TearDown() override { window_.DestroyWindow(); }

  // Members are destroyed in reverse order, so the skin outlives the window object and the folder
  // outlives the skin. Keep this order.
  support::TempDir dir_;
  std::unique_ptr<Skin> skin_;
  plat::ui::Window window_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// Missing forms, resources and controls come back null; the depth follows the flag.
TEST_F(SkinRoutines, LookupsByName) {
  EXPECT_EQ(AttachDuiForm(L"NoSuchForm", window_.GetSafeHwnd(), skin_.get()), nullptr);
  EXPECT_EQ(AttachDuiForm(L"Bar", window_.GetSafeHwnd(), nullptr), nullptr);

  EXPECT_NE(CallDuiCtrlByName(DUI_RES_IMAGE, L"ViewChangeBtn.Normal", skin_.get()), nullptr);
  ISkinObjResBase* menu = CallDuiCtrlByName(DUI_RES_CONTROL, L"ViewMenu", skin_.get());
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->AsMenu(), nullptr);
  // Only the Normal picture is registered in Test.dui, so asking for another state must not fall
  // back to it.
  EXPECT_EQ(CallDuiCtrlByName(DUI_RES_IMAGE, L"ViewChangeBtn.Hot", skin_.get()), nullptr);
  EXPECT_EQ(CallDuiCtrlByName(DUI_RES_CONTROL, L"ViewMenu", nullptr), nullptr);

  struct Case {
    const wchar_t* name;
    bool recursive;
    bool found;
  };
  // Crumb is found only with the recursive flag because it lies inside AddrBar; the two top
  // elements need no recursion. An empty name matches nothing, even in a recursive search.
  const Case cases[] = {
      {L"Crumb", true, true},       {L"Crumb", false, false}, {L"AddrBar", false, true},
      {L"SearchEdit", false, true}, {L"Missing", true, false}, {L"", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDuiChildCtrl(c.name, c.recursive, form_) != nullptr, c.found) << c.recursive;
  }
  EXPECT_EQ(GetDuiChildCtrl(L"Crumb", true, nullptr), nullptr);
}

// A handle's container, rectangle and visibility; a changed rectangle takes effect once
// applied.
TEST_F(SkinRoutines, ContainerRectangleAndVisibility) {
  CtrlBase* bar = GetDuiChildCtrl(L"AddrBar", false, form_);
  CtrlBase* crumb = GetDuiChildCtrl(L"Crumb", true, form_);
  CtrlBase* hidden = GetDuiChildCtrl(L"Hidden", true, form_);
  ASSERT_TRUE(bar && crumb && hidden);

  CtrlBase* parent = GetDuiCtrlHandle(crumb);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->id, bar->id);
  EXPECT_EQ(GetDuiCtrlHandle(bar), form_->CtrlHandle()) << "the form's root holds the top elements";
  EXPECT_EQ(GetDuiCtrlHandle(form_->CtrlHandle()), nullptr);

  DuiRect rect = GetDuiCtrlObject(crumb);
  EXPECT_EQ(GetDuiRectLeft(rect), 10);
  // The form gives Crumb the rectangle 10,5,90,25, so the width is 90 - 10 = 80.
  EXPECT_EQ(GetDuiRectWidth(rect), 80);
  rect.left = 20;
  EXPECT_EQ(GetDuiRectLeft(GetDuiCtrlObject(crumb)), 10) << "the object is a copy until applied";
  SetDuiCtrlRect(crumb, rect);
  EXPECT_EQ(GetDuiCtrlObject(crumb), rect);

  EXPECT_TRUE(IsDuiCtrlVisible(crumb));
  EXPECT_FALSE(IsDuiCtrlVisible(hidden));
}

// Each routine selects its own element first, so calls on two handles of one interface
// never act on the other's element.
TEST_F(SkinRoutines, EachCallSelectsItsElement) {
  CtrlBase* crumb = GetDuiChildCtrl(L"Crumb", true, form_);
  CtrlBase* edit = GetDuiChildCtrl(L"SearchEdit", true, form_);
  ASSERT_TRUE(crumb && edit);
  ASSERT_EQ(crumb->ctrl, edit->ctrl) << "one interface per form";

  SetDuiCtrlText(L"文档", true, crumb);
  SetDuiCtrlText(L"abc", false, edit);
  // The edit was the last element written to, so this call must select Crumb again; otherwise 图片
  // would replace abc in the edit, and both checks below would fail.
  SetDuiCtrlString(crumb, L"图片");
  crumb->ctrl->SelectElement(crumb->id);
  EXPECT_EQ(crumb->ctrl->GetText(), L"图片");
  edit->ctrl->SelectElement(edit->id);
  EXPECT_EQ(edit->ctrl->GetText(), L"abc") << "set without redraw, kept for the next refresh";

  // Puts the selection on the wrong element on purpose. The final check then passes only if the
  // calls on the edit moved it back; it does not test the disabled or hidden state itself.
  edit->ctrl->SelectElement(crumb->id);
  DisableDuiCtrl(edit);
  HideDuiCtrl(edit);
  EXPECT_EQ(edit->ctrl->SelectedElement(), edit->id);
}

// A null handle is skipped by every routine.
TEST_F(SkinRoutines, NullHandleDoesNothing) {
  EXPECT_EQ(GetDuiCtrlHandle(nullptr), nullptr);
  EXPECT_EQ(GetDuiCtrlObject(nullptr), DuiRect{});
  EXPECT_FALSE(IsDuiCtrlVisible(nullptr));
  // These setters return nothing to compare, so the test passes if they simply come back without a
  // crash.
  SetDuiCtrlRect(nullptr, DuiRect{1, 2, 3, 4});
  SetDuiCtrlText(L"x", true, nullptr);
  HideDuiCtrl(nullptr);
  DisableDuiCtrl(nullptr);
}
