#pragma once

#include "plat/ui/Color.h"

class QWidget;

namespace plat::ui {

// Gives the widget the Qt window flags and attributes of the styles (frame, tool window,
// always on top, translucency, mouse pass-through, no activation). A visible window that
// only goes on top or comes off it keeps its native window (restacked by the window
// system); a visible widget whose flags changed otherwise is shown again (without
// activation).
void ApplyStyles(QWidget* widget, DWORD style, DWORD exStyle);

// What a back buffer is filled with when it is made: transparent for layered windows,
// white otherwise.
Color InitialFill(DWORD style, DWORD exStyle);
bool IsLayered(DWORD style, DWORD exStyle);

}  // namespace plat::ui
