#pragma once

#include <string>
#include <vector>

#include "plat/skin/ISkinObjResBase.h"

// One row of a skinned pop-up menu, kept by value. The image belongs to the skin.
struct MenuItem {
  int type = 0;       // 0 an item row, non-zero a separator
  int enabled = 1;    // 0 greys the row and refuses its clicks
  int lineBelow = 0;  // shows the row's line
  int newBadge = 0;   // shows the "new" logo after the text
  int id = 0;         // command id posted on a click; the key of every by-id operation
  std::wstring text;
  int userValue = 0;
  plat::skin::ISkinObjResBase* image = nullptr;
  std::vector<MenuItem> subItems;  // non-empty: the row opens a sub-menu
};

// What ModifyMenuItem does.
enum class MenuItemOp { Append = 0, Replace = 1, Remove = 2 };

// By-id operations on an item tree, depth first; each returns false when the id (or key)
// is not found.
// Append adds item to the sub-items of the item with id key (to list itself for key 0);
// Replace and Remove act on the item with item's id.
bool ModifyMenuItem(std::vector<MenuItem>& list, const MenuItem& item, MenuItemOp op, int key);
// The first item with the id; nullptr when none.
MenuItem* FindMenuItem(std::vector<MenuItem>& list, int id);
