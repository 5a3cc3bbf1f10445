/*
 * Forwards the timer interface to the platform's SetTimer and KillTimer, keeping no state.
 */
#include "MainWindow/PlatTimers.h"

#include "plat/msg/WindowTimer.h"

void CPlatTimers::Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) { plat::SetTimer(window, id, periodMs); }

void CPlatTimers::Kill(plat::HWND window, plat::UINT_PTR id) { plat::KillTimer(window, id); }
