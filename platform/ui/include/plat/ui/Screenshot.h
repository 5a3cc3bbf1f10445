#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/msg/Messages.h"
#include "plat/ui/Geometry.h"

namespace plat::ui {

class BufferDC;

// Renders a window of this layer, children included, as it paints now (shown or not, no
// display needed) into out, which is resized to the window. Layered windows keep their
// alpha; other windows are opaque. FALSE for a handle that is not such a window. GUI thread.
ORVANE_EXPORT BOOL RenderWindow(HWND hwnd, BufferDC& out);
// RenderWindow written as a PNG file (UTF-8 path; folders are not created).
ORVANE_EXPORT BOOL SaveWindowPng(HWND hwnd, const std::string& path);
// The screen's pixels in area (screen coordinates) as the display shows them once the
// window manager has taken the frames of this application's hidden windows away (within 2 s), into out,
// which is resized to the area: what lies under a window about to cover it. FALSE when the
// display gives no picture. GUI thread.
ORVANE_EXPORT BOOL GrabScreen(const RECT& area, BufferDC& out);
// The folder screenshots of tests go to: ProgramDir()/../screens, created when missing.
ORVANE_EXPORT std::string ScreenshotDir();

}  // namespace plat::ui
