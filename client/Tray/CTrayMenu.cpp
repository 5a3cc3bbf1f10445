// The tray menu: building its rows, showing it for a request, and its commands.
#include "Log/Log.h"
#include "Menu/MenuCreator.h"
#include "PlugInContract/IModule.h"
#include "Tray/CTray.h"
#include "Tray/TrayCodes.h"
#include "Tray/TrayCommands.h"
#include "Tray/TrayWindow.h"
#include "plat/ui/WindowApi.h"

namespace {

bool MenuShown() {
  const CMenuDlg* menu = MenuCreator::GetMenuHwnd();
  return menu != nullptr && menu->IsVisible();
}

// Applies the rules for a repeated request of kind: false when the open menu stays as it
// is (moved to point for the floating window's kind).
bool AcceptMenuKind(int kind, plat::POINT point) {
  const int last = CTrayWindow::MenuKind();
  const bool shown = MenuShown();
  // A request of kind 2, 4 or 5 that repeats the last kind while its menu is open ends here. With
  // another kind stored, say 2 open and 4 asked, the old menu is closed first and 4 is then
  // recorded. Kind 1 skips this block, so a click on the tray icon always goes on to build fresh
  // rows.
  if (kind == tray::kMenuFromMainButton || kind == tray::kMenuKind5 || kind == tray::kMenuFromFloat) {
    if (last == kind && shown) {
      if (kind == tray::kMenuFromFloat) MenuCreator::GetMenuHwnd()->Show(point);
      return false;
    }
    if (shown) CTray::HideMenu();
  }
  CTrayWindow::SetMenuKind(kind);
  return true;
}

}  // namespace

std::vector<MenuItem> CTray::MenuItems(int kind, bool* show) {
  *show = true;
  // The log-in test comes before the lock test, so a logged-out user gets the log-in rows even if
  // the host also reports a lock.
  if (!host_.IsLoggedIn()) return LoginTrayMenu(state_);
  if (host_.IsLocked()) {
    *show = !host_.LockPromptOpen();
    return LockedTrayMenu(menuImages_);
  }
  TrayMenuState state;
  state.kind = kind;
  state.trayState = state_;
  state.floatShown = host_.IsFloatWindowShown();
  state.versionCheckRunning = versionCheckRunning_;
  state.upgradeBadge = upgradeBadge_;
  if (IModule* module = host_.DocModule()) {
    state.moduleLoaded = true;
    int tasks[2] = {0, 0};
    // The module writes its two answers into this local array through the pointer in lParam, so
    // the call has to finish before the array is read below.
    module->Sync(tray::kModTaskState, 0, reinterpret_cast<plat::LPARAM>(tasks));
    state.allTasksPaused = tasks[0];
    state.pauseStartEnabled = tasks[1];
  }
  return FullTrayMenu(state, menuImages_);
}

void CTray::ShowMenu(int x, int y, int kind) {
  plat::POINT point{x, y};
  // The cursor position replaces the point only if neither coordinate is positive: (0, 0) becomes
  // the cursor, while (-5, 200) is kept.
  if (x <= 0 && y <= 0) plat::ui::GetCursorPos(&point);
  if (host_.IsExiting()) return;
  // From here on the kind is stored, even when the menu is then withheld or cannot be obtained.
  if (!AcceptMenuKind(kind, point)) return;
  bool show = true;
  const std::vector<MenuItem> items = MenuItems(kind, &show);
  if (!show) return;
  CMenuDlg* menu = MenuCreator::GetMenu(nullptr, host_.IsLoggedIn() ? 1 : 0);
  if (menu == nullptr) {
    MGR_LOG(CLog::kError, L"CTray::ShowMenu", L"GetMenu failed");
    return;
  }
  menu->SetTextWidthReduction(2);
  menu->SetExtraWidth(0);
  menu->SetNotifyWindow(data_.window);
  menu->ShowItems(point, items);
}

void CTray::HideMenu() {
  if (CMenuDlg* menu = MenuCreator::GetMenuHwnd()) menu->CloseChain();
}

// The kind is that of the last accepted request, also when no menu is open.
void CTray::GetMenuState(int* kind, bool* visible) {
  *kind = CTrayWindow::MenuKind();
  *visible = MenuShown();
}

void CTray::OnMenuNotify(int id) {
  if (host_.IsExiting()) return;
  MGR_LOG(CLog::kInfo, L"CTray::OnMenuNotify", L"menu command %d", id);
  // The badge goes by reference, so the upgrade command changes this tray's own value and the next
  // menu is built from it.
  RunTrayCommand(host_, id, CTrayWindow::MenuKind(), upgradeBadge_);
}
