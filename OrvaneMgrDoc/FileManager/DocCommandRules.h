#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "FileManager/DocMenus.h"
#include "mfcctrl/ViewWnd/ViewSortState.h"

// What the file-manager window's menus show, what their sort choices do and where pasted
// files are refused, apart from the window so that each rule reads as a table.

// (menu item id, shown) in the order to apply.
using MenuItemStates = std::vector<std::pair<int, bool>>;

// The sort field the menus show: 0 name, 1 size, 2 time, 3 location; location counts as the
// name while all files show.
int ShownSortField(const ViewSortState& sort, bool allFiles);
// The sort after a menu choice; nullopt for an id that is no sort choice. A field choice
// turns the direction round; the direction choices keep the field.
std::optional<ViewSortState> SortAfterCommand(ViewSortState sort, int id, bool allFiles);

// The sort sub-menu (item 5134) of the context menus: per field the first entry when it is current, the
// second otherwise.
MenuItemStates ContextSortItems(int field);
// The sort button's menu: the same pairs, the direction pairs, location only outside a plain
// folder, type never.
MenuItemStates SortMenuItems(int field, bool descending, bool plainFolder);

// The selection as the context menu reads it.
struct ContextFacts {
  int count = 0;
  bool inTransfer = false;        // an item is being uploaded or downloaded
  bool phoneFolder = false;       // a phone folder is among the items
  bool fileSelected = false;      // an item is a file (kind 1)
  bool clipboardFiles = false;    // the clipboard lists local files
  bool searchOrCategory = false;  // search results or a category are showing
};

// The menu for the selection; nullopt when no menu opens.
std::optional<DocMenu> ContextMenuFor(const ContextFacts& facts);
// The item states of the chosen menu, its sort entries excepted.
MenuItemStates ContextMenuItems(const ContextFacts& facts, DocMenu menu);
// The share-link list's menu for count selected links; empty when no menu opens.
MenuItemStates OutLinkMenuItems(int count);

// The error text that refuses a paste from the view in search results or a category; null
// where files may be pasted.
const wchar_t* PasteRefusal(bool searching, bool categoryShown);
