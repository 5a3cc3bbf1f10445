#pragma once

#include <array>

#include "FileManager/DocControls.h"

// The six item buttons of the tool bar, in the order of the state table.
inline constexpr std::array<DocCtrl, 6> kItemButtons = {DocCtrl::ShareLink, DocCtrl::ShareFile, DocCtrl::DownLoad,
                                                        DocCtrl::More,      DocCtrl::NewFolder, DocCtrl::UpLoad};

// Which item buttons a tool-bar state (0-9) enables, in kItemButtons' order; false when the
// state is none of them.
bool IsToolbarState(int state);
std::array<bool, 6> ToolbarButtons(int state);

// What the selection holds, as the tool bar reads it.
struct SelectionFacts {
  int count = 0;
  bool inTransfer = false;        // one of the items is being uploaded or downloaded
  bool phoneFolder = false;       // the one item is a phone folder
  bool searchOrCategory = false;  // search results or a category are showing
};

// The tool-bar state for one or more selected items.
int SelectionToolbarState(const SelectionFacts& facts);
