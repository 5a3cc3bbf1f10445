#pragma once

#include <vector>

#include "plat/msg/Messages.h"

namespace plat::ui {

class Window;

// The live windows of this layer by handle. GUI thread only, so no lock.
void MapWindow(HWND hwnd, Window* window);
void UnmapWindow(HWND hwnd);
Window* MappedWindow(HWND hwnd);
// Every live window of this layer, in the order they were made.
std::vector<Window*> MappedWindows();

}  // namespace plat::ui
