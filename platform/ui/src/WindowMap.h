#pragma once

#include "plat/msg/Messages.h"

namespace plat::ui {

class Window;

// The live windows of this layer by handle. GUI thread only, so no lock.
void MapWindow(HWND hwnd, Window* window);
void UnmapWindow(HWND hwnd);
Window* MappedWindow(HWND hwnd);

}  // namespace plat::ui
