#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "Menu/MenuCreator.h"
#include "Menu/MenuDlg.h"
#include "SkinKit/DuiHelpers.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace {

constexpr int kHangMs = 5000;

class FakeHost final : public IMenuHost {
 public:
  Skin* skin = nullptr;
  bool autoShutdown = false;
  plat::ui::RECT work{0, 0, 1920, 1040};

  Skin* SkinObject() override { return skin; }
  bool GetAutoShutdown() override { return autoShutdown; }
  void SetAutoShutdown(bool on) override { autoShutdown = on; }
  plat::ui::RECT WorkArea() override { return work; }
};

// A hidden window that records the menu messages it gets.
class Recorder : public plat::ui::Window {
 public:
  struct Got {
    plat::UINT message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
  };
  std::vector<Got> got;

  bool Make() { return CreateEx(0, L"Recorder", L"", plat::ui::WS_POPUP, {0, 0, 10, 10}, nullptr) != 0; }
  int Count(plat::UINT message) const {
    int n = 0;
    for (const Got& g : got) n += g.message == message ? 1 : 0;
    return n;
  }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == WM_MENU_CLICK || message == WM_MENU_CLOSED) got.push_back({message, wParam, lParam});
    return Window::WindowProc(message, wParam, lParam);
  }
};

MenuItem Item(int id, const std::wstring& text, std::vector<MenuItem> subItems = {}) {
  MenuItem item;
  item.id = id;
  item.text = text;
  item.subItems = std::move(subItems);
  return item;
}

MenuItem Separator() {
  MenuItem item;
  item.type = 1;
  return item;
}

// The tray's items: a plain row, a separator, a row with sub-items, the auto-shutdown row.
std::vector<MenuItem> TrayItems() {
  MenuItem upload = Item(101, L"上传文件");
  upload.newBadge = 1;
  upload.lineBelow = 1;
  return {upload, Separator(), Item(110, L"设置", {Item(111, L"常规设置"), Item(112, L"网络设置")}),
          Item(kAutoShutdownItemId, L"传输完成自动关机"), Item(120, L"退出")};
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = clienttest::OpenProgramSkin();
    ASSERT_TRUE(skin_);
    host_.skin = skin_.get();
    MenuCreator::SetHost(&host_);
    ASSERT_TRUE(notify_.Make());
  }
  void TearDown() override {
    MenuCreator::DestroyMenu();
    MenuCreator::SetHost(nullptr);
    notify_.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The tray menu shown at a point with its clicks going to the recorder.
  CMenuDlg* OpenTray(plat::POINT at = {200, 200}) {
    CMenuDlg* menu = MenuCreator::GetMenu(nullptr, 1);
    if (menu == nullptr) return nullptr;
    menu->SetNotifyWindow(notify_.GetSafeHwnd());
    menu->ShowItems(at, TrayItems());
    return menu;
  }

  // The centre of a row, or of a control inside it, in the menu's client pixels.
  static QPoint RowPoint(CMenuDlg& menu, int row, const wchar_t* control = nullptr) {
    ISkinObjResBase* element = menu.Row(row);
    CtrlBase* target = control != nullptr ? DuiGetControl(element, control, true) : _GetCtrlBase(element);
    const DuiRect r = DuiSelect(target)->GetRect();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static void Click(CMenuDlg& menu, const QPoint& at) {
    QWidget* host = menu.Widget();
    QWidget* target = host->childAt(at);
    if (target == nullptr) target = host;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, at));
  }
  bool Settle() { return support::PumpPosted(); }

  FakeHost host_;
  std::unique_ptr<Skin> skin_;
  Recorder notify_;
};

}  // namespace

// Without a skin no menu is made; the same kind gives the same menu; another kind destroys
// the old menu first; DestroyMenu forgets it.
TEST_F(MenuTest, CreatorKeepsOneMenuPerKind) {
  host_.skin = nullptr;
  EXPECT_EQ(MenuCreator::GetMenu(nullptr, 1), nullptr);
  EXPECT_EQ(MenuCreator::GetMenuHwnd(), nullptr);
  host_.skin = skin_.get();
  CMenuDlg* loggedIn = MenuCreator::GetMenu(nullptr, 1);
  ASSERT_NE(loggedIn, nullptr);
  EXPECT_FALSE(loggedIn->IsVisible());
  EXPECT_EQ(plat::ui::GetWindowText(loggedIn->GetSafeHwnd()), L"MenuDlg");
  EXPECT_EQ(MenuCreator::GetMenu(nullptr, 1), loggedIn);
  const plat::HWND oldWindow = loggedIn->GetSafeHwnd();
  CMenuDlg* loggedOut = MenuCreator::GetMenu(nullptr, 0);
  ASSERT_NE(loggedOut, nullptr);
  EXPECT_EQ(loggedOut->Kind(), 0);
  EXPECT_FALSE(plat::IsWindow(oldWindow)) << "the kind-1 menu is destroyed";
  EXPECT_EQ(MenuCreator::GetMenuHwnd(), loggedOut);
  MenuCreator::DestroyMenu();
  EXPECT_EQ(MenuCreator::GetMenuHwnd(), nullptr);
}

// Each shipped form builds one row per item and sizes the menu from rows and margins.
TEST_F(MenuTest, RowsFollowTheItems) {
  for (int kind : {0, 1}) {
    CMenuDlg* menu = MenuCreator::GetMenu(nullptr, kind);
    ASSERT_NE(menu, nullptr) << kind;
    menu->ShowItems({200, 200}, TrayItems());
    ASSERT_TRUE(menu->IsVisible());
    for (int row = 0; row < 5; ++row) EXPECT_NE(menu->Row(row), nullptr) << kind << " " << row;
    EXPECT_EQ(menu->Row(5), nullptr);
    EXPECT_EQ(DuiGetControlText(DuiGetControl(menu->Row(4), L"stcName", true)), L"退出");
    EXPECT_TRUE(DuiSelect(DuiGetControl(menu->Row(2), L"stcSubMenuIcon", true))->IsVisible());
    EXPECT_FALSE(DuiSelect(DuiGetControl(menu->Row(4), L"stcSubMenuIcon", true))->IsVisible());
    EXPECT_TRUE(DuiSelect(DuiGetControl(menu->Row(0), L"NewFuncLogo", true))->IsVisible());
    EXPECT_TRUE(DuiSelect(DuiGetControl(menu->Row(3), L"AutoShutDownCheck", true))->IsVisible());
    EXPECT_NE(menu->SubMenu(), nullptr) << "a row with sub-items makes the sub-menu";
    plat::ui::RECT r{};
    plat::ui::GetWindowRect(menu->GetSafeHwnd(), &r);
    EXPECT_EQ(r.bottom - r.top, menu->GetNaturalHeight());
    EXPECT_EQ(r.right - r.left, menu->GetWidth());
    EXPECT_GT(menu->GetWidth(), 60);
    if (kind == 1) plat::ui::SaveWindowPng(menu->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/tray_menu.png");
  }
}

// A menu shown again keeps the rows it has where the item at their place is of their kind
// (a row or a separator) and fills them anew; only the others are made, and rows past the
// items go. The form keeps a handle of every element it ever made, so a menu that made its
// rows at every showing grew by their handles each time. Element numbers are never given
// twice: a kept row keeps its number.
TEST_F(MenuTest, ShowingAgainRefillsTheRowsItHas) {
  CMenuDlg* menu = OpenTray();
  ASSERT_NE(menu, nullptr);
  const auto number = [&](int row) { return _GetCtrlBase(menu->Row(row))->id; };
  const auto name = [&](int row) { return DuiGetControlText(DuiGetControl(menu->Row(row), L"stcName", true)); };
  const auto shown = [&](int row, const wchar_t* control) {
    return DuiSelect(DuiGetControl(menu->Row(row), control, true))->IsVisible() != 0;
  };
  std::vector<int> first;
  for (int row = 0; row < 5; ++row) first.push_back(number(row));

  std::vector<MenuItem> items = TrayItems();
  items[0].newBadge = 0;
  items[2].subItems.clear();
  items[4].text = L"退出程序 并且关闭所有传输任务";
  for (int showing = 0; showing < 3; ++showing) menu->ShowItems({200, 200}, items);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(number(row), first[row]) << row;
  EXPECT_EQ(menu->Row(5), nullptr);
  EXPECT_FALSE(shown(0, L"NewFuncLogo"));
  EXPECT_FALSE(shown(2, L"stcSubMenuIcon"));
  EXPECT_EQ(name(4), items[4].text);
  const int refilledWidth = menu->GetWidth();

  menu->ShowItems({200, 200}, {Item(1, L"一"), Item(2, L"二"), Separator(), Item(3, L"三")});
  EXPECT_EQ(number(0), first[0]);
  EXPECT_GT(number(1), first[4]) << "a row where the separator was";
  EXPECT_GT(number(2), first[4]) << "a separator where a row was";
  EXPECT_EQ(number(3), first[3]);
  EXPECT_EQ(menu->Row(4), nullptr);
  EXPECT_EQ(name(1), L"二");
  EXPECT_EQ(name(3), L"三");
  EXPECT_EQ(DuiGetControl(menu->Row(2), L"stcName", true), nullptr);

  MenuCreator::DestroyMenu();
  CMenuDlg* fresh = MenuCreator::GetMenu(nullptr, 1);
  ASSERT_NE(fresh, nullptr);
  fresh->ShowItems({200, 200}, items);
  EXPECT_EQ(fresh->GetWidth(), refilledWidth) << "refilled rows measure as new ones";
}

// Clicking a plain row posts its id and row index to the notify window and hides the menu.
TEST_F(MenuTest, ClickPostsTheIdAndCloses) {
  CMenuDlg* menu = OpenTray();
  ASSERT_NE(menu, nullptr);
  Click(*menu, RowPoint(*menu, 4));
  ASSERT_TRUE(support::PumpUntil([&] { return notify_.Count(WM_MENU_CLICK) == 1; }, kHangMs));
  EXPECT_EQ(notify_.got[0].wParam, 120u);
  EXPECT_EQ(notify_.got[0].lParam, 4);
  EXPECT_EQ(MenuCreator::LastClickedId(), 120);
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_FALSE(plat::ui::IsWindowVisible(menu->GetSafeHwnd()));
}

// The auto-shutdown row toggles its box and the host's flag, posts its id and keeps the
// menu open; a click on the box itself toggles the flag once more, the box by itself.
TEST_F(MenuTest, AutoShutdownRowTogglesAndStaysOpen) {
  CMenuDlg* menu = OpenTray();
  ASSERT_NE(menu, nullptr);
  IDUIControlBase* box = DuiSelect(DuiGetControl(menu->Row(3), L"AutoShutDownCheck", true));
  EXPECT_EQ(box->GetCheck(), DUI_FALSE);
  Click(*menu, RowPoint(*menu, 3, L"stcName"));
  ASSERT_TRUE(support::PumpUntil([&] { return notify_.Count(WM_MENU_CLICK) == 1; }, kHangMs));
  EXPECT_EQ(notify_.got[0].wParam, static_cast<plat::WPARAM>(kAutoShutdownItemId));
  EXPECT_TRUE(host_.autoShutdown);
  box = DuiSelect(DuiGetControl(menu->Row(3), L"AutoShutDownCheck", true));
  EXPECT_EQ(box->GetCheck(), DUI_TRUE);
  EXPECT_TRUE(menu->IsVisible());

  Click(*menu, RowPoint(*menu, 3, L"AutoShutDownCheck"));
  ASSERT_TRUE(support::PumpUntil([&] { return notify_.Count(WM_MENU_CLICK) == 2; }, kHangMs));
  EXPECT_FALSE(host_.autoShutdown);
  box = DuiSelect(DuiGetControl(menu->Row(3), L"AutoShutDownCheck", true));
  EXPECT_EQ(box->GetCheck(), DUI_FALSE) << "the box toggled itself, the menu left it";
  EXPECT_TRUE(menu->IsVisible());
}

// A row with sub-items posts nothing on a click and stays open; hovering it opens the
// sub-menu with the sub-items; a click there posts the sub-item's id and closes both menus.
TEST_F(MenuTest, SubMenuOpensOnHoverAndItsClickClosesTheChain) {
  CMenuDlg* menu = OpenTray();
  ASSERT_NE(menu, nullptr);
  Click(*menu, RowPoint(*menu, 2));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(notify_.Count(WM_MENU_CLICK), 0);
  EXPECT_TRUE(menu->IsVisible());

  DuiListEvent hover;
  hover.code = DUI_LIST_HOVER;
  hover.index = 2;
  plat::SendMessage(menu->GetSafeHwnd(), WM_DUI_LISTEVENT, reinterpret_cast<plat::WPARAM>(&hover), 0);
  CMenuDlg* sub = menu->SubMenu();
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(support::PumpUntil([&] { return sub->IsVisible(); }, kHangMs));
  ASSERT_EQ(sub->Items().size(), 2u);
  EXPECT_EQ(sub->Items()[1].id, 112);
  plat::ui::RECT own{}, opened{};
  plat::ui::GetWindowRect(menu->GetSafeHwnd(), &own);
  plat::ui::GetWindowRect(sub->GetSafeHwnd(), &opened);
  EXPECT_GT(opened.left, own.left) << "opens at the right of the menu";

  Click(*sub, RowPoint(*sub, 1));
  ASSERT_TRUE(support::PumpUntil([&] { return notify_.Count(WM_MENU_CLICK) == 1; }, kHangMs));
  EXPECT_EQ(notify_.got[0].wParam, 112u);
  EXPECT_FALSE(sub->IsVisible());
  EXPECT_FALSE(menu->IsVisible());
}

// Esc closes the innermost open menu: the first the sub-menu, leaving the menu open with
// the keys, the second the menu; neither chooses anything.
TEST_F(MenuTest, EscClosesTheInnermostMenu) {
  CMenuDlg* menu = OpenTray();
  ASSERT_NE(menu, nullptr);
  DuiListEvent hover;
  hover.code = DUI_LIST_HOVER;
  hover.index = 2;
  plat::SendMessage(menu->GetSafeHwnd(), WM_DUI_LISTEVENT, reinterpret_cast<plat::WPARAM>(&hover), 0);
  CMenuDlg* sub = menu->SubMenu();
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(support::PumpUntil([&] { return sub->IsVisible(); }, kHangMs));

  // The keys go to the innermost open popup, as the keyboard's do.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(sub->IsVisible());
  EXPECT_TRUE(menu->IsVisible()) << "one Esc closed both menus";
  EXPECT_EQ(QApplication::activePopupWidget(), menu->Widget());

  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(notify_.Count(WM_MENU_CLICK), 0);
}

// The sub-menu opens beside the menu with only the frames overlapping: at the right, or
// flipped to the left near the work area's right edge (where the tray sits), it covers
// neither the icon column nor the arrow of the menu's rows.
TEST_F(MenuTest, SubMenuLeavesTheRowsInSight) {
  for (const plat::POINT at : {plat::POINT{200, 200}, plat::POINT{1900, 1000}}) {
    SCOPED_TRACE(at.x);
    CMenuDlg* menu = OpenTray(at);
    ASSERT_NE(menu, nullptr);
    DuiListEvent hover;
    hover.code = DUI_LIST_HOVER;
    hover.index = 2;
    plat::SendMessage(menu->GetSafeHwnd(), WM_DUI_LISTEVENT, reinterpret_cast<plat::WPARAM>(&hover), 0);
    CMenuDlg* sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(support::PumpUntil([&] { return sub->IsVisible(); }, kHangMs));
    plat::ui::RECT own{}, opened{};
    plat::ui::GetWindowRect(menu->GetSafeHwnd(), &own);
    plat::ui::GetWindowRect(sub->GetSafeHwnd(), &opened);
    const DuiRect icon = DuiSelect(DuiGetControl(menu->Row(2), L"MenuIcon", true))->GetRect();
    const DuiRect arrow = DuiSelect(DuiGetControl(menu->Row(2), L"stcSubMenuIcon", true))->GetRect();
    if (at.x < 1000) {
      EXPECT_GE(opened.left, own.left + arrow.right) << "over the arrow";
      EXPECT_LT(opened.left, own.right) << "apart from the menu";
    } else {
      EXPECT_LE(opened.right, own.left + icon.left) << "over the icons";
      EXPECT_GT(opened.right, own.left) << "apart from the menu";
    }
    MenuCreator::DestroyMenu();
  }
}

// A sub-menu is as wide as its widest text needs: every row's name (sized to its text) lies
// inside the menu and a longer text makes the menu wider. The tray's help menu was 44
// pixels wide, narrower than its texts.
TEST_F(MenuTest, SubMenuWidthFollowsTheWidestText) {
  CMenuDlg* menu = MenuCreator::GetMenu(nullptr, 1);
  ASSERT_NE(menu, nullptr);
  const auto subWidth = [&](std::vector<MenuItem> items) {
    menu->ShowItems({200, 200}, {Item(130, L"帮助", std::move(items))});
    CMenuDlg* sub = menu->SubMenu();
    EXPECT_NE(sub, nullptr);
    if (sub == nullptr) return 0;
    sub->ShowItems({400, 200}, menu->Items()[0].subItems);
    for (int row = 0; row < static_cast<int>(sub->Items().size()); ++row) {
      const DuiRect name = DuiSelect(DuiGetControl(sub->Row(row), L"stcName", true))->GetLayout();
      EXPECT_LE(name.right, sub->GetWidth()) << plat::ToUtf8(sub->Items()[row].text);
    }
    plat::ui::RECT r{};
    plat::ui::GetWindowRect(sub->GetSafeHwnd(), &r);
    EXPECT_EQ(r.right - r.left, sub->GetWidth());
    return sub->GetWidth();
  };
  const int help = subWidth({Item(131, L"使用帮助"), Item(132, L"关于"), Item(133, L"问题反馈")});
  EXPECT_GT(help, 44);
  const int longer = subWidth({Item(131, L"使用帮助"), Item(134, L"查看本机的日志文件与诊断信息")});
  EXPECT_GT(longer, help);
}

// Near the bottom right corner of the work area the menu opens above and left of the point.
TEST_F(MenuTest, OpensAboveAndLeftNearTheCorner) {
  CMenuDlg* menu = OpenTray({1900, 1030});
  ASSERT_NE(menu, nullptr);
  plat::ui::RECT r{};
  plat::ui::GetWindowRect(menu->GetSafeHwnd(), &r);
  EXPECT_EQ(r.bottom, 1030);
  EXPECT_EQ(r.right, 1900);
  menu->Show({100, 100});
  plat::ui::GetWindowRect(menu->GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
}

// Losing the application's activation closes the menu; the parent window hears of it.
TEST_F(MenuTest, DeactivationClosesTheChain) {
  Recorder parent;
  ASSERT_TRUE(parent.Make());
  CMenuDlg* menu = MenuCreator::GetMenu(parent.GetSafeHwnd(), 1);
  ASSERT_NE(menu, nullptr);
  menu->ShowItems({200, 200}, TrayItems());
  plat::SendMessage(menu->GetSafeHwnd(), plat::WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(menu->IsVisible());
  plat::SendMessage(menu->GetSafeHwnd(), plat::WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(parent.Count(WM_MENU_CLOSED), 1);
  MenuCreator::DestroyMenu();
  parent.DestroyWindow();
}

// Changes by id show at the next showing; a disabled row refuses clicks at once; unknown
// ids report false.
TEST_F(MenuTest, ByIdChangesReachTheRows) {
  CMenuDlg* menu = OpenTray();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->SetItemText(120, L"退出程序"));
  EXPECT_TRUE(menu->SetNewBadge(101, false));
  EXPECT_FALSE(menu->SetItemText(999, L"x"));
  EXPECT_FALSE(menu->EnableItem(999, false));
  EXPECT_TRUE(menu->ModifyItem(Item(130, L"帮助"), MenuItemOp::Append, 0));
  menu->Show({200, 200});
  EXPECT_EQ(DuiGetControlText(DuiGetControl(menu->Row(4), L"stcName", true)), L"退出程序");
  EXPECT_FALSE(DuiSelect(DuiGetControl(menu->Row(0), L"NewFuncLogo", true))->IsVisible());
  EXPECT_NE(menu->Row(5), nullptr);

  EXPECT_TRUE(menu->EnableItem(120, false));
  EXPECT_EQ(DuiSelect(_GetCtrlBase(menu->Row(4)))->IsEnabled(), DUI_FALSE);
  Click(*menu, RowPoint(*menu, 4));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(notify_.Count(WM_MENU_CLICK), 0);
  EXPECT_TRUE(menu->IsVisible());
}

// Flagging a row shows its sign and takes it from the row flagged before.
TEST_F(MenuTest, FlagRowMovesTheSign) {
  CMenuDlg* menu = OpenTray();
  ASSERT_NE(menu, nullptr);
  const auto signs = [&] {
    std::wstring shown;
    for (int row : {0, 2, 3, 4}) {
      shown += DuiSelect(DuiGetControl(menu->Row(row), L"stcOK", true))->IsVisible() != 0 ? L"x" : L"-";
    }
    return shown;
  };
  EXPECT_EQ(signs(), L"----");
  menu->FlagRow(2);
  EXPECT_EQ(signs(), L"-x--");
  menu->FlagRow(4);
  EXPECT_EQ(signs(), L"---x");
  menu->FlagRow(-1);
  EXPECT_EQ(signs(), L"----");
}
