#pragma once

#include "plat/Export.h"
#include "plat/msg/Messages.h"

// Window timers, served by one timer thread that the message core starts on first use
// and stops, with a bounded wait, when the process ends.
namespace plat {

// The id a window timer set with id 0 is kept under; a program's own ids are small.
inline constexpr UINT_PTR kZeroTimerId = ~UINT_PTR{0};

// Starts or restarts timer id of the window: every elapseMs (kept within 10 ms and
// 0x7FFFFFFF ms) the owner thread's queue gets a WM_TIMER (wParam = id, lParam = 0). At
// most one WM_TIMER per window and id waits in the queue; it comes after every posted
// message. The timer ends with KillTimer or with the window. Any thread.
// Returns the timer's id, which its WM_TIMER carries and KillTimer takes: id itself, or for
// id 0 kZeroTimerId (KillTimer takes 0 for it as well, and SetTimer with id 0 again restarts
// it). 0 for a dead handle or when no timer thread could start.
ORVANE_EXPORT UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);

// Ends the timer (id 0 means kZeroTimerId) and takes back its WM_TIMER if one waits.
// FALSE when there was no such timer or the handle is dead.
ORVANE_EXPORT BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace plat
