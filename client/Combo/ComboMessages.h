#pragma once

#include "plat/msg/Messages.h"

// Posted by the list to its owner combo when it closes: wParam 0, lParam an int* to the row
// that was under the mouse (may be -1 or past the last row), or 0 when it closed without a
// choice.
inline constexpr plat::UINT UM_COMBO_LIST_CLOSED = plat::WM_USER + 242;
// Posted by the combo to its parent when a row was chosen: wParam 0, lParam an int* to the
// combo's selected index, valid while the combo lives.
inline constexpr plat::UINT UM_COMBO_SELCHANGE = plat::WM_USER + 244;
