#pragma once

#include <string>

#include "plat/msg/Messages.h"

struct CacheItem;

// The rename box's numbers and the rules its view sizes and fills it by.
inline constexpr plat::UINT kRenameBoxId = 6488;
inline constexpr int kRenameLimit = 84;       // characters
inline constexpr int kRenameBoxHeight = 21;   // one line
inline constexpr int kRenameLineStep = 17;    // each further line in the icon grid
inline constexpr int kRenameTextPad = 20;     // beyond the text's width in the list
inline constexpr plat::UINT WM_RENAME_COMMITTED = 0x465;  // posted to the view's parent

// The end of what the box preselects in the item's name: for a file the name without its
// extension (up to the last "."), for a folder or a file without "." the whole name.
int RenameSelectionEnd(const CacheItem& item);

// Icon grid: the box's height for the lines its text needs, the lines a height holds, and
// the height after an edit: one step up or down while the lines differ from what it holds.
int RenameGridHeight(int lines);
int RenameGridLinesHeld(int height);
int RenameGridHeightAfterEdit(int height, int lines);

// Detail list: the box's width for the text's width.
int RenameListWidth(int textWidth);
