#pragma once

#include "plat/msg/Messages.h"
#include "plat/ui/Color.h"

// What the combo and its list draw alike.
inline constexpr plat::ui::COLORREF kComboBackground = plat::ui::RGB(255, 255, 255);
inline constexpr plat::ui::COLORREF kComboText = plat::ui::RGB(51, 51, 51);

// Marks the whole window and paints it at once (when it is visible).
void ComboRepaint(plat::HWND hwnd);
