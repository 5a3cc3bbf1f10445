#pragma once

#include "Menu/MenuDlg.h"
#include "Menu/MenuHost.h"

// The one top-level pop-up menu of the process. GUI thread only.
class MenuCreator {
 public:
  // The host every new menu uses; set once at start-up, before the first GetMenu.
  static void SetHost(IMenuHost* host);
  // The existing menu when its kind equals kind; otherwise destroys it and creates a
  // hidden one owned by parent (may be null). nullptr when there is no host or the menu's
  // window cannot be created (no skin, a control missing).
  static CMenuDlg* GetMenu(plat::HWND parent, int kind);
  // The current menu; nullptr when there is none.
  static CMenuDlg* GetMenuHwnd();
  // Destroys the menu's window and object.
  static void DestroyMenu();
  // The id of the last clicked row of any menu; 0 before the first click.
  static int LastClickedId();
  static void SetLastClickedId(int id);
};
