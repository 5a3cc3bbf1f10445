/*
 * Looks up and edits a tree of menu items by id, recursing through subItems and changing the
 * caller's vectors in place, so a pointer got from a search holds only until its list changes.
 */
#include "Menu/MenuItem.h"

#include <algorithm>

MenuItem* FindMenuItem(std::vector<MenuItem>& list, int id) {
  for (MenuItem& item : list) {
    if (item.id == id) return &item;
    // An item's whole sub-tree is searched before its next sibling, which decides the hit when ids
    // repeat.
    if (MenuItem* found = FindMenuItem(item.subItems, id)) return found;
  }
  return nullptr;
}

namespace {

bool RemoveById(std::vector<MenuItem>& list, int id) {
  const auto it = std::find_if(list.begin(), list.end(), [id](const MenuItem& i) { return i.id == id; });
  if (it != list.end()) {
    list.erase(it);
    return true;
  }
  // Goes down only when this level has no match; any_of stops at the first sub-tree that erased
  // something, so one call removes at most one item.
  return std::any_of(list.begin(), list.end(), [id](MenuItem& i) { return RemoveById(i.subItems, id); });
}

}  // namespace

bool ModifyMenuItem(std::vector<MenuItem>& list, const MenuItem& item, MenuItemOp op, int key) {
  switch (op) {
    case MenuItemOp::Append: {
      if (key == 0) {
        list.push_back(item);
        return true;
      }
      MenuItem* owner = FindMenuItem(list, key);
      if (owner == nullptr) return false;
      owner->subItems.push_back(item);
      return true;
    }
    case MenuItemOp::Replace: {
      // The assignment swaps the whole item, its sub-items included.
      MenuItem* target = FindMenuItem(list, item.id);
      if (target == nullptr) return false;
      *target = item;
      return true;
    }
    case MenuItemOp::Remove:
      return RemoveById(list, item.id);
  }
  return false;
}
