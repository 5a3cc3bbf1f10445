#pragma once

#include <functional>

#include "plat/Clock.h"

// True when the user's desktop session can be reached: the Wayland socket named by
// WAYLAND_DISPLAY exists, or DISPLAY names a remote X server or a local one whose socket
// exists.
bool DesktopSessionReady();

// A start at log-on: waits, looking every 20 ms of clock, until ready() says the desktop
// session is there, at most 15 s; true when it came. Logs what it saw.
bool WaitForDesktopSession(plat::Clock& clock, const std::function<bool()>& ready);
