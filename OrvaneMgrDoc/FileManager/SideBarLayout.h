#pragma once

#include "FileManager/DocControls.h"

// The file view's place beside the side bar: while "SideBarCheckBox" is checked the view
// starts at the side bar's right edge, else at its left edge and covers the side bar.
int FileViewLeft(const plat::skin::DuiRect& sideBar, bool sideBarShown);
// Moves the view's placeholder after the check box; nothing when either is missing.
void FollowSideBar(const DocControls& controls);
