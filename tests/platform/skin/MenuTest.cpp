#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"

using namespace skintest;

namespace {

const char* kMenu = R"(
  <item id="101" text="打开"/>
  <item id="102" text="下载"/>
  <separator/>
  <item id="110" text="排序">
    <item id="111" text="名称"/>
    <item id="112" text="时间" enabled="false"/>
  </item>
  <item id="120" text="删除" visible="false"/>)";

// The visible actions of a shown QMenu by their ids (0 for separators and sub-menus).
std::vector<int> ActionIds(QMenu* menu) {
  std::vector<int> ids;
  for (QAction* action : menu->actions()) ids.push_back(action->data().toInt());
  return ids;
}

QAction* ActionOf(QMenu* menu, int id) {
  for (QAction* action : menu->actions()) {
    if (action->data().toInt() == id) return action;
    if (action->menu()) {
      if (QAction* inner = ActionOf(action->menu(), id)) return inner;
    }
  }
  return nullptr;
}

class SkinMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Menu("DocMenu", kMenu);
    fixture_.Menu("Empty", R"(<item id="1" text="a" visible="false"/>)");
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    ISkinObjResBase* resource = skin_->GetResource(DUI_RES_CONTROL, L"DocMenu");
    ASSERT_TRUE(resource && resource->AsMenu());
    menu_ = resource->AsMenu();
  }
  // The menu popped up now.
  static QMenu* Shown();

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  MessageLog log_;
  IDUIMenu* menu_ = nullptr;
};

QMenu* SkinMenu::Shown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (menu && menu->isVisible()) return menu;
  }
  return nullptr;
}

}  // namespace

// A pop-up tells the owner first (WM_DUI_NOTIFY), shows the visible items, and a chosen
// item arrives as WM_DUI_MENUCOMMAND with its id.
TEST_F(SkinMenu, PopupNotifiesAndReportsTheChosenId) {
  ASSERT_EQ(menu_->Popup(log_.Window(), 100, 100), DUI_TRUE);
  ASSERT_EQ(log_.All().size(), 1u);
  EXPECT_EQ(log_.All()[0].message, WM_DUI_NOTIFY);
  EXPECT_EQ(menu_->IsShowing(), DUI_TRUE);
  QMenu* shown = Shown();
  ASSERT_TRUE(shown);
  EXPECT_EQ(ActionIds(shown), (std::vector<int>{101, 102, 0, 0})) << "separator, sub-menu; 120 hidden";
  ActionOf(shown, 102)->trigger();
  ASSERT_EQ(log_.Of(WM_DUI_MENUCOMMAND).size(), 1u);
  EXPECT_EQ(log_.Of(WM_DUI_MENUCOMMAND)[0].wParam, 102u);
  ActionOf(shown, 111)->trigger();
  EXPECT_EQ(log_.Of(WM_DUI_MENUCOMMAND).back().wParam, 111u) << "items of sub-menus too";
  EXPECT_FALSE(ActionOf(shown, 112)->isEnabled());
  menu_->Close();
  EXPECT_EQ(menu_->IsShowing(), DUI_FALSE);
}

// Items change by id, sub-menus included, from the next pop-up on.
TEST_F(SkinMenu, ItemsChangeByIdForTheNextPopup) {
  menu_->ShowItem(101, DUI_FALSE);
  menu_->ShowItem(120, 1);
  menu_->EnableItem(112, DUI_TRUE);
  menu_->SetItemText(102, L"另存为");
  menu_->ShowItem(999, DUI_FALSE);
  ASSERT_EQ(menu_->Popup(log_.Window(), 0, 0), DUI_TRUE);
  QMenu* shown = Shown();
  ASSERT_TRUE(shown);
  EXPECT_EQ(ActionIds(shown), (std::vector<int>{102, 0, 0, 120}));
  EXPECT_EQ(ActionOf(shown, 102)->text(), QString::fromStdWString(L"另存为"));
  EXPECT_TRUE(ActionOf(shown, 112)->isEnabled());
  menu_->Close();
}

// Sub-menus are menus of their own; plain items have none.
TEST_F(SkinMenu, SubMenusAreReachable) {
  IDUIMenu* sort = menu_->SubMenu(110);
  ASSERT_TRUE(sort);
  EXPECT_EQ(menu_->SubMenu(101), nullptr);
  EXPECT_EQ(menu_->SubMenu(999), nullptr);
  ASSERT_EQ(sort->Popup(log_.Window(), 0, 0), DUI_TRUE);
  EXPECT_EQ(ActionIds(Shown()), (std::vector<int>{111, 112}));
  sort->Close();
}

// No pop-up for an owner that is no window, or with nothing to show; nothing is sent.
TEST_F(SkinMenu, RefusedPopups) {
  EXPECT_EQ(menu_->Popup(nullptr, 0, 0), DUI_FALSE);
  EXPECT_EQ(menu_->Popup(reinterpret_cast<HWND>(0x7FFF0000), 0, 0), DUI_FALSE);
  EXPECT_EQ(skin_->GetResource(DUI_RES_CONTROL, L"Empty")->AsMenu()->Popup(log_.Window(), 0, 0), DUI_FALSE);
  EXPECT_TRUE(log_.All().empty());
  EXPECT_EQ(menu_->IsShowing(), DUI_FALSE);
}

// Broken menu files give no menu.
TEST_F(SkinMenu, BrokenMenusAreNull) {
  const char* bodies[] = {R"(<item text="no id"/>)", R"(<item id="0" text="zero"/>)", R"(<entry id="1"/>)",
                          R"(<item id="1" txt="typo"/>)", R"(<item id="1">)"};
  for (const char* body : bodies) {
    FixtureSkin fixture;
    fixture.Menu("Bad", body);
    std::unique_ptr<Skin> skin = fixture.Open();
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->GetResource(DUI_RES_CONTROL, L"Bad"), nullptr) << body;
  }
}

// A theme's menuBorder frames the menus with a one-pixel line on every side, so that a
// menu over a white window keeps its edge; without the colour the menu has no frame.
TEST_F(SkinMenu, ThemeBorderFramesTheMenu) {
  for (const bool framed : {true, false}) {
    SCOPED_TRACE(framed ? "menuBorder" : "no menuBorder");
    FixtureSkin fixture;
    fixture.Write("Default.skn", std::string(R"(<theme><font name="default" face="微软雅黑" size="12"/>)") +
                                     R"(<color name="menuBackground" value="#FFFFFF"/>)" +
                                     (framed ? R"(<color name="menuBorder" value="#AAAAAA"/>)" : "") + "</theme>");
    fixture.Menu("DocMenu", kMenu);
    std::unique_ptr<Skin> skin = fixture.Open();
    ASSERT_TRUE(skin);
    IDUIMenu* menu = skin->GetResource(DUI_RES_CONTROL, L"DocMenu")->AsMenu();
    ASSERT_EQ(menu->Popup(log_.Window(), 100, 100), DUI_TRUE);
    QMenu* shown = Shown();
    ASSERT_TRUE(shown);
    const QImage face = shown->grab().toImage();
    const int w = face.width();
    const int h = face.height();
    const QColor edge = framed ? QColor(0xAA, 0xAA, 0xAA) : QColor(0xFF, 0xFF, 0xFF);
    for (const QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)}) {
      EXPECT_EQ(face.pixelColor(p).rgb(), edge.rgb()) << p.x() << "," << p.y();
    }
    menu->Close();
  }
}
