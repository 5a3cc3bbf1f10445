#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

namespace plat::skin {

// A menu of the skin, found by name (Skin::GetResource with DUI_RES_CONTROL). Items are
// addressed by their id anywhere in the menu, sub-menus included. The skin owns it.
// GUI thread only.
class IDUIMenu {
 public:
  // DUI_TRUE while the menu is popped up.
  virtual DuiBool IsShowing() = 0;

  // Changes apply from the next pop-up on. Unknown ids are ignored.
  virtual void ShowItem(int id, DuiBool show) = 0;
  virtual void EnableItem(int id, DuiBool enable) = 0;
  virtual void SetItemText(int id, const std::wstring& text) = 0;

  // The sub-menu held by item id; nullptr when the item has none.
  virtual IDUIMenu* SubMenu(int id) = 0;

  // Pops the menu up at a screen point and returns at once. owner first gets
  // WM_DUI_NOTIFY; a chosen item reaches it as WM_DUI_MENUCOMMAND with the item's id.
  // DUI_FALSE when owner is not a window or no item is visible.
  virtual DuiBool Popup(HWND owner, int x, int y) = 0;

  // Closes the menu if it is showing; nothing is chosen.
  virtual void Close() = 0;

 protected:
  ~IDUIMenu() = default;
};

}  // namespace plat::skin
