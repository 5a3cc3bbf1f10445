#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"

using namespace skintest;

namespace {

const char* kNested = R"(
  <static name="Top" rect="0,0,50,20" text="top"/>
  <container name="Page" rect="0,20,200,100">
    <container name="Inner" rect="0,0,200,80">
      <button name="Deep" rect="10,10,60,30" text="first"/>
    </container>
    <static name="Twin" rect="0,60,50,80" text="first twin"/>
  </container>
  <static name="Twin" rect="100,0,150,20" text="second twin"/>
  <button name="Tipped" rect="150,0,200,20" tooltip="关闭"/>)";

class SkinLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("Nested", kNested, 200, 100);
    fixture_.Png("pic.png", Qt::red);
    fixture_.NamedImage("Pic.Normal", "pic.png");
    fixture_.NamedImage("Gone.Normal", "gone.png");
    fixture_.Menu("M", R"(<item id="1" text="a"/>)");
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    form_ = skin_->AttachForm(L"Nested", log_.Window(), &host_);
    ASSERT_TRUE(form_);
  }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  MessageLog log_;
  QWidget host_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// Depth 0 sees the direct children only, DUI_FIND_DEEP every level; other kinds, empty
// and unknown names find nothing.
TEST_F(SkinLookup, FindControlByDepthKindAndName) {
  struct Case {
    int kind;
    const wchar_t* name;
    int depth;
    bool found;
  };
  const Case cases[] = {
      {DUI_RES_CONTROL, L"Top", 0, true},   {DUI_RES_CONTROL, L"Page", 0, true},
      {DUI_RES_CONTROL, L"Deep", 0, false}, {DUI_RES_CONTROL, L"Deep", 1, false},
      {DUI_RES_CONTROL, L"Deep", 2, true},
      {DUI_RES_CONTROL, L"Deep", DUI_FIND_DEEP, true}, {DUI_RES_IMAGE, L"Top", DUI_FIND_DEEP, false},
      {DUI_RES_CONTROL, L"deep", DUI_FIND_DEEP, false}, {DUI_RES_CONTROL, L"", DUI_FIND_DEEP, false},
      {DUI_RES_CONTROL, L"Nested", DUI_FIND_DEEP, false},
  };
  for (const Case& c : cases) {
    ISkinObjResBase* found = form_->FindControl(c.kind, c.name, c.depth);
    EXPECT_EQ(found != nullptr, c.found) << c.kind << " " << c.depth;
    if (found) {
      EXPECT_EQ(found->Name(), c.name);
    }
  }
  ISkinObjResBase* page = form_->FindControl(DUI_RES_CONTROL, L"Page", 0);
  EXPECT_TRUE(page->FindControl(DUI_RES_CONTROL, L"Deep", DUI_FIND_DEEP)) << "below a container";
  EXPECT_FALSE(page->FindControl(DUI_RES_CONTROL, L"Top", DUI_FIND_DEEP)) << "only below it";
}

// Of two elements with one name the first in the file wins, at whatever depth.
TEST_F(SkinLookup, TheFirstOfTwinsInTheFileWins) {
  EXPECT_EQ(On(Find(form_, L"Twin")).GetText(), L"first twin");
  EXPECT_EQ(On(_GetCtrlBase(form_->FindControl(DUI_RES_CONTROL, L"Twin", 0))).GetText(), L"second twin")
      << "depth 0 cannot see the nested twin";
}

// _GetCtrlBase gives one stable handle per element; handles select their own element.
TEST_F(SkinLookup, HandlesAreStableAndSelectTheirElement) {
  CtrlBase* deep = Find(form_, L"Deep");
  CtrlBase* top = Find(form_, L"Top");
  ASSERT_TRUE(deep && top);
  EXPECT_EQ(deep, Find(form_, L"Deep"));
  EXPECT_NE(deep->id, top->id);
  EXPECT_EQ(deep->ctrl, top->ctrl) << "one control interface per form";
  EXPECT_EQ(On(deep).GetText(), L"first");
  EXPECT_EQ(On(top).GetText(), L"top");
  EXPECT_EQ(On(deep).Element()->Name(), L"Deep");
  EXPECT_EQ(_GetCtrlBase(nullptr), nullptr);
  EXPECT_TRUE(form_->CtrlHandle()) << "the form's root has a handle too";
  EXPECT_EQ(form_->Window(), log_.Window());
}

// The container chain: each element's parent handle, nullptr above the form's root.
TEST_F(SkinLookup, ParentHandlesWalkUpToTheForm) {
  CtrlBase* deep = Find(form_, L"Deep");
  CtrlBase* inner = On(deep).ParentHandle();
  ASSERT_EQ(inner, Find(form_, L"Inner"));
  CtrlBase* page = On(inner).ParentHandle();
  ASSERT_EQ(page, Find(form_, L"Page"));
  EXPECT_EQ(On(page).ParentHandle(), form_->CtrlHandle());
  EXPECT_EQ(On(form_->CtrlHandle()).ParentHandle(), nullptr);
}

// With nothing (or a number that was never given) selected, reads are empty and writes
// change nothing.
TEST_F(SkinLookup, OperationsWithoutElementDoNothing) {
  IDUIControlBase& ctrl = *Find(form_, L"Top")->ctrl;
  for (int id : {0, -1, 9999}) {
    ctrl.SelectElement(id);
    ctrl.SetText(L"x", DUI_TRUE);
    ctrl.SetVisible(DUI_FALSE);
    ctrl.SetRect({1, 2, 3, 4});
    EXPECT_EQ(ctrl.GetText(), L"");
    EXPECT_EQ(ctrl.IsVisible(), DUI_FALSE);
    EXPECT_EQ(ctrl.GetRect(), DuiRect());
    EXPECT_EQ(ctrl.Element(), nullptr);
    EXPECT_EQ(ctrl.Redraw(), DUI_FALSE);
    EXPECT_EQ(ctrl.ListInsertRow(0, L"row"), -1);
    EXPECT_EQ(ctrl.Clone(L"copy"), nullptr);
  }
  EXPECT_EQ(On(Find(form_, L"Top")).GetText(), L"top");
  EXPECT_EQ(On(Find(form_, L"Top")).IsVisible(), DUI_TRUE);
}

// Skin resources: menus and elements of attached forms by name (kind 90000), images by
// name (kind 101); what is not there, or whose file is missing, is null.
TEST_F(SkinLookup, ResourcesByKindAndName) {
  ISkinObjResBase* menu = skin_->GetResource(DUI_RES_CONTROL, L"M");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->AsMenu());
  EXPECT_EQ(menu->CtrlHandle(), nullptr);
  EXPECT_EQ(_GetCtrlBase(menu), nullptr);
  ISkinObjResBase* deep = skin_->GetResource(DUI_RES_CONTROL, L"Deep");
  EXPECT_EQ(_GetCtrlBase(deep), Find(form_, L"Deep"));
  ISkinObjResBase* image = skin_->GetResource(DUI_RES_IMAGE, L"Pic.Normal");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->AsMenu(), nullptr);
  EXPECT_EQ(image->FindControl(DUI_RES_CONTROL, L"Deep", DUI_FIND_DEEP), nullptr);
  EXPECT_EQ(skin_->GetResource(DUI_RES_IMAGE, L"Pic.Normal"), image) << "kept, not made again";
  EXPECT_EQ(skin_->GetResource(DUI_RES_IMAGE, L"Gone.Normal"), nullptr);
  EXPECT_EQ(skin_->GetResource(DUI_RES_IMAGE, L"Deep"), nullptr);
  EXPECT_EQ(skin_->GetResource(DUI_RES_CONTROL, L"Pic.Normal"), nullptr);
  EXPECT_EQ(skin_->GetResource(DUI_RES_CONTROL, L"Nothing"), nullptr);
  EXPECT_EQ(skin_->GetResource(7, L"M"), nullptr);
}

// An element name shared by two attached forms is found in the newest one.
TEST_F(SkinLookup, ResourcesPreferTheNewestForm) {
  QWidget second;
  IUIFormObj* newer = skin_->AttachForm(L"Nested", log_.Window(), &second);
  ASSERT_TRUE(newer);
  EXPECT_EQ(_GetCtrlBase(skin_->GetResource(DUI_RES_CONTROL, L"Deep")), Find(newer, L"Deep"));
}

// Texts: the redraw flag only decides when the new text is drawn; either way it reads back.
TEST_F(SkinLookup, TextsReadBackWithOrWithoutRedraw) {
  CtrlBase* top = Find(form_, L"Top");
  On(top).SetText(L"新的", DUI_FALSE);
  EXPECT_EQ(On(top).GetText(), L"新的");
  On(top).SetText(L"", DUI_TRUE);
  EXPECT_EQ(On(top).GetText(), L"");
  EXPECT_EQ(On(top).GetEditText(), L"") << "a static's edit text is its text";
}

// A clone joins its template's container under its new name, with its own number and a
// copy of everything inside.
TEST_F(SkinLookup, CloneCopiesIntoTheSameContainer) {
  CtrlBase* inner = Find(form_, L"Inner");
  ISkinObjResBase* copy = On(inner).Clone(L"InnerCopy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Name(), L"InnerCopy");
  CtrlBase* handle = _GetCtrlBase(copy);
  EXPECT_NE(handle->id, inner->id);
  EXPECT_EQ(On(handle).ParentHandle(), Find(form_, L"Page"));
  ISkinObjResBase* deepCopy = copy->FindControl(DUI_RES_CONTROL, L"Deep", 0);
  ASSERT_TRUE(deepCopy);
  EXPECT_NE(_GetCtrlBase(deepCopy), Find(form_, L"Deep"));
  On(_GetCtrlBase(deepCopy)).SetText(L"second", DUI_TRUE);
  EXPECT_EQ(On(Find(form_, L"Deep")).GetText(), L"first") << "the copy does not share its text";
  EXPECT_EQ(On(form_->CtrlHandle()).Clone(L"x"), nullptr) << "the root has no container";
}

// Visibility: the element's own flag reads back; a hidden container hides what is inside
// from the mouse as well.
TEST_F(SkinLookup, HiddenContainersHideTheirElements) {
  CtrlBase* page = Find(form_, L"Page");
  CtrlBase* deep = Find(form_, L"Deep");
  const QPoint centre = Centre(deep);
  On(page).SetVisible(DUI_FALSE);
  EXPECT_EQ(On(page).IsVisible(), DUI_FALSE);
  EXPECT_EQ(On(deep).IsVisible(), DUI_TRUE);
  Click(&host_, centre);
  EXPECT_TRUE(log_.Of(WM_DUI_CLICK).empty());
  On(page).SetVisible(DUI_TRUE);
  Click(&host_, centre);
  EXPECT_EQ(log_.Of(WM_DUI_CLICK).size(), 1u);
}

// Hovering shows the element's tooltip, as the form gives it or as the program sets it.
TEST_F(SkinLookup, TooltipsFollowTheElement) {
  auto tipAt = [this](CtrlBase* handle) {
    const QPoint at = Centre(handle);
    QHelpEvent help(QEvent::ToolTip, at, host_.mapToGlobal(at));
    QApplication::sendEvent(TargetAt(&host_, at), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  host_.show();
  EXPECT_EQ(tipAt(Find(form_, L"Tipped")), QString::fromStdWString(L"关闭"));
  On(Find(form_, L"Tipped")).SetTooltip(L"close");
  EXPECT_EQ(tipAt(Find(form_, L"Tipped")), QString("close"));
}
