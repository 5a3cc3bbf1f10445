/*
 * Keeps the one top-level menu in file-level state and hands out the same object while the kind
 * stays the same. The pointers are borrowed: they die when another kind is asked for or
 * DestroyMenu runs.
 */
#include "Menu/MenuCreator.h"

#include <memory>

#include "plat/ui/WindowStyles.h"

namespace {

IMenuHost* g_host = nullptr;
std::unique_ptr<CMenuDlg> g_menu;
int g_lastClickedId = 0;

}  // namespace

void MenuCreator::SetHost(IMenuHost* host) { g_host = host; }

CMenuDlg* MenuCreator::GetMenu(plat::HWND parent, int kind) {
  // A reused menu keeps its first parent; the argument counts for a new menu only.
  if (g_menu && g_menu->Kind() == kind) return g_menu.get();
  DestroyMenu();
  if (g_host == nullptr) return nullptr;
  auto menu = std::make_unique<CMenuDlg>(*g_host, parent, kind);
  // The old menu is gone by now, so a failure leaves none.
  if (!menu->Create(plat::ui::WS_EX_TOOLWINDOW)) return nullptr;
  g_menu = std::move(menu);
  return g_menu.get();
}

CMenuDlg* MenuCreator::GetMenuHwnd() { return g_menu.get(); }

void MenuCreator::DestroyMenu() { g_menu.reset(); }

int MenuCreator::LastClickedId() { return g_lastClickedId; }

void MenuCreator::SetLastClickedId(int id) { g_lastClickedId = id; }
