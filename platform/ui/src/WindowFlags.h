#pragma once

#include "plat/ui/Color.h"

class QWidget;

namespace plat::ui {

// Gives the widget the Qt window flags and attributes of the styles (frame, tool window,
// always on top, translucency, mouse pass-through, no activation). A visible widget is
// shown again (without activation) when its flags had to change.
void ApplyStyles(QWidget* widget, DWORD style, DWORD exStyle);

// What a back buffer is filled with when it is made: transparent for layered windows,
// white otherwise.
Color InitialFill(DWORD style, DWORD exStyle);
bool IsLayered(DWORD style, DWORD exStyle);

}  // namespace plat::ui
