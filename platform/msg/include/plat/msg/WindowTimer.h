#pragma once

#include "plat/msg/Messages.h"

// Window timers, served by one timer thread that the message core starts on first use
// and stops, with a bounded wait, when the process ends.
namespace plat {

// Starts or restarts timer id of the window: every elapseMs (kept within 10 ms and
// 0x7FFFFFFF ms) the owner thread's queue gets a WM_TIMER (wParam = id, lParam = 0). At
// most one WM_TIMER per window and id waits in the queue; it comes after every posted
// message. The timer ends with KillTimer or with the window. Any thread.
// Returns id (1 for id 0), or 0 for a dead handle or when no timer thread could start.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);

// Ends the timer and takes back its WM_TIMER if one waits. FALSE when there was no such
// timer or the handle is dead.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace plat
