// The tray menu: its rows for each log-in and lock state, the rules for repeated requests,
// requests from other threads, and a picture of it.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <functional>
#include <thread>

#include "Menu/MenuCreator.h"
#include "SkinKit/DuiHelpers.h"
#include "TrayFixture.h"
#include "Tray/TrayCodes.h"
#include "plat/skin/SkinTypes.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

using traytest::FakeHost;
using traytest::TrayTest;

namespace {

constexpr int kHangMs = 5000;

std::vector<int> Ids(const std::vector<MenuItem>& items) {
  std::vector<int> ids;
  for (const MenuItem& item : items) ids.push_back(item.id);
  return ids;
}

const MenuItem* Find(const std::vector<MenuItem>& items, int id) {
  for (const MenuItem& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

CMenuDlg* ShownMenu() {
  CMenuDlg* menu = MenuCreator::GetMenuHwnd();
  return menu != nullptr && menu->IsVisible() ? menu : nullptr;
}

const std::vector<int> kFullRows = {112, 100, 101, 102, 401, 103, 402, 111, 105, 106, 107, 403, 108, 109};

struct RowsCase {
  const char* name;
  std::function<void(FakeHost&, CTray&)> setUp;
  int kind;
  std::vector<int> rows;  // empty: no menu is shown
  int menuKind;           // the form: 1 logged in, 0 not
};

}  // namespace

// The rows follow the log-in and lock state, the module and the kind of request.
TEST_F(TrayTest, RowsForEachState) {
  const RowsCase cases[] = {
      {"waiting for log-in", [](FakeHost& h, CTray&) { h.loggedIn = false; }, 1, {301, 302, 303, 109}, 0},
      {"locked", [](FakeHost& h, CTray&) { h.locked = true; }, 1, {110, 109}, 1},
      {"locked, question open", [](FakeHost& h, CTray&) { h.locked = h.lockPrompt = true; }, 1, {}, 1},
      {"full from the icon", [](FakeHost&, CTray&) {}, 1, kFullRows, 1},
      {"full from the floating window", [](FakeHost&, CTray&) {}, 4, kFullRows, 1},
      {"full from the main window's button", [](FakeHost&, CTray&) {}, 2,
       std::vector<int>(kFullRows.begin() + 1, kFullRows.end()), 1},
      {"no module", [](FakeHost& h, CTray&) { h.moduleLoaded = false; }, 1, {112}, 1},
      {"exiting", [](FakeHost& h, CTray&) { h.exiting = true; }, 1, {}, 1},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost{};
    host.skin = skin.get();
    CTray::HideMenu();
    c.setUp(host, *tray);
    tray->ShowMenu(200, 200, c.kind);
    CMenuDlg* menu = ShownMenu();
    if (c.rows.empty()) {
      EXPECT_EQ(menu, nullptr);
      continue;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Ids(menu->Items()), c.rows);
    EXPECT_EQ(menu->Kind(), c.menuKind);
  }
}

// The log-in rows: the first names the log-in state and is disabled, with lines below it
// and below "关于".
TEST_F(TrayTest, LoginRows) {
  host.loggedIn = false;
  for (int state : {1, 4}) {
    tray->SetState(state);
    tray->ShowMenu(200, 200, 1);
    ASSERT_NE(ShownMenu(), nullptr);
    const auto& items = ShownMenu()->Items();
    EXPECT_EQ(items[0].text, state == 4 ? L"正在登录" : L"正在等待登录");
    EXPECT_EQ(items[0].enabled, 0);
    EXPECT_EQ(items[0].lineBelow, 1);
    EXPECT_EQ(items[2].text, L"关于");
    EXPECT_EQ(items[2].lineBelow, 1);
    EXPECT_EQ(items[3].text, L"退出");
  }
}

namespace {

struct DetailCase {
  const char* name;
  std::function<void(FakeHost&, CTray&)> setUp;
  int id;
  const wchar_t* text;
  int enabled;
  int newBadge;
  const wchar_t* image;  // nullptr: none
};

}  // namespace

// Rows that follow the module's task state, the floating window, the version check and the
// upgrade badge; the module is asked before each build.
TEST_F(TrayTest, RowDetails) {
  const DetailCase cases[] = {
      {"all paused", [](FakeHost& h, CTray&) { h.module.allPaused = 1; }, 100, L"开始全部任务", 1, 0,
       L"TrayMenu_BeginAllTaskImage"},
      {"running, pause disabled", [](FakeHost& h, CTray&) { h.module.pauseEnabled = 0; }, 100, L"暂停全部任务", 0, 0,
       L"TrayMenu_PauseTaskImage"},
      {"float shown", [](FakeHost& h, CTray&) { h.floatShown = true; }, 111, L"隐藏悬浮窗", 1, 0, nullptr},
      {"float hidden", [](FakeHost& h, CTray&) { h.floatShown = false; }, 111, L"显示悬浮窗", 1, 0, nullptr},
      {"version check runs", [](FakeHost&, CTray& t) { t.SetVersionCheckRunning(true); }, 107, L"在线升级", 0, 0,
       L"TrayMenu_UpgradeImage"},
      {"newer version", [](FakeHost&, CTray& t) { t.SetUpgradeBadge(1); }, 107, L"在线升级", 1, 1,
       L"TrayMenu_UpgradeImage"},
      {"upgrade seen", [](FakeHost&, CTray& t) { t.SetUpgradeBadge(2); }, 107, L"在线升级", 1, 0,
       L"TrayMenu_UpgradeImage"},
      {"switch account", [](FakeHost&, CTray&) {}, 108, L"切换帐号", 1, 0, L"TrayMenu_LogoutImage"},
      {"unlock", [](FakeHost& h, CTray&) { h.locked = true; }, 110, L"解除锁定", 1, 0, L"TrayMenu_UpgradeImage"},
  };
  for (const DetailCase& c : cases) {
    SCOPED_TRACE(c.name);
    host = FakeHost{};
    host.skin = skin.get();
    tray->SetUpgradeBadge(0);
    tray->SetVersionCheckRunning(false);
    c.setUp(host, *tray);
    tray->ShowMenu(200, 200, 1);
    ASSERT_NE(ShownMenu(), nullptr);
    const MenuItem* row = Find(ShownMenu()->Items(), c.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text, c.text);
    EXPECT_EQ(row->enabled, c.enabled);
    EXPECT_EQ(row->newBadge, c.newBadge);
    plat::skin::ISkinObjResBase* image =
        c.image ? skin->GetResource(plat::skin::DUI_RES_IMAGE, c.image) : nullptr;
    if (c.image) {
      ASSERT_NE(image, nullptr) << "the skin names the picture";
    }
    EXPECT_EQ(row->image, image);
    EXPECT_EQ(host.module.syncs, host.locked ? 0 : 1);
  }
  host = FakeHost{};
  host.skin = skin.get();
  tray->ShowMenu(200, 200, 1);
  const MenuItem* help = Find(ShownMenu()->Items(), 106);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(Ids(help->subItems), (std::vector<int>{501, 502, 503}));
}

// A request of the icon builds the menu anew even while it is open; a repeated request of
// the main window's button leaves the open menu; a repeated one of the floating window
// moves it; another kind closes the open menu and builds its own.
TEST_F(TrayTest, RepeatedRequests) {
  auto rect = [] {
    plat::ui::RECT r{};
    plat::ui::GetWindowRect(ShownMenu()->GetSafeHwnd(), &r);
    return r;
  };
  host.floatShown = true;
  tray->ShowMenu(200, 200, 1);
  host.floatShown = false;
  tray->ShowMenu(200, 200, 1);
  EXPECT_EQ(Find(ShownMenu()->Items(), 111)->text, L"显示悬浮窗");

  tray->ShowMenu(200, 200, 2);
  EXPECT_EQ(Ids(ShownMenu()->Items()).front(), 100);
  host.floatShown = true;
  tray->ShowMenu(400, 400, 2);
  EXPECT_EQ(Find(ShownMenu()->Items(), 111)->text, L"显示悬浮窗");
  EXPECT_EQ(rect().left, 200);

  tray->ShowMenu(300, 300, 4);
  EXPECT_EQ(Ids(ShownMenu()->Items()).front(), 112);
  EXPECT_EQ(Find(ShownMenu()->Items(), 111)->text, L"隐藏悬浮窗");
  host.floatShown = false;
  tray->ShowMenu(500, 350, 4);
  EXPECT_EQ(Find(ShownMenu()->Items(), 111)->text, L"隐藏悬浮窗") << "moved, not rebuilt";
  EXPECT_EQ(rect().left, 500);
  EXPECT_EQ(rect().top, 350);
  int kind = 0;
  bool visible = false;
  CTray::GetMenuState(&kind, &visible);
  EXPECT_EQ(kind, 4);
  EXPECT_TRUE(visible);
}

// Requests posted from another thread reach the tray window: one shows the menu at its
// point, a request without show closes it.
TEST_F(TrayTest, RequestsFromAnotherThread) {
  std::thread([] { EXPECT_TRUE(CTray::PostMenuRequest(true, 250, 260, 1)); }).join();
  ASSERT_TRUE(support::PumpUntil([] { return ShownMenu() != nullptr; }, kHangMs));
  plat::ui::RECT r{};
  plat::ui::GetWindowRect(ShownMenu()->GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 260);
  std::thread([] { EXPECT_TRUE(CTray::PostMenuRequest(false, 0, 0, 1)); }).join();
  ASSERT_TRUE(support::PumpUntil([] { return ShownMenu() == nullptr; }, kHangMs));
}

// A click on a row of the shown menu reaches the host through the tray window.
TEST_F(TrayTest, ClickedRowReachesTheHost) {
  tray->ShowMenu(200, 200, 1);
  CMenuDlg* menu = ShownMenu();
  ASSERT_NE(menu, nullptr);
  const int exitRow = static_cast<int>(kFullRows.size()) - 1;
  const plat::skin::DuiRect r = DuiSelect(plat::skin::_GetCtrlBase(menu->Row(exitRow)))->GetRect();
  QWidget* widget = menu->Widget();
  const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QWidget* target = widget->childAt(at) ? widget->childAt(at) : widget;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(widget, at));
  ASSERT_TRUE(support::PumpUntil([&] { return !host.commands.empty(); }, kHangMs));
  EXPECT_EQ(host.commands, std::vector<std::string>{"ExitClient"});
}

// Pictures of the open menu (logged in, and waiting for the log-in) for a reader.
TEST_F(TrayTest, MenuPictures) {
  host.module.allPaused = 1;
  tray->SetUpgradeBadge(1);
  tray->ShowMenu(200, 200, 1);
  ASSERT_NE(ShownMenu(), nullptr);
  EXPECT_TRUE(plat::ui::SaveWindowPng(ShownMenu()->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/tray_menu_full.png"));
  host.loggedIn = false;
  tray->ShowMenu(200, 200, 1);
  ASSERT_NE(ShownMenu(), nullptr);
  EXPECT_TRUE(plat::ui::SaveWindowPng(ShownMenu()->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/tray_menu_login.png"));
}
