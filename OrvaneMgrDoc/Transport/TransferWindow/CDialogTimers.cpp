/*
 * Hands each timer request of a dialog straight to the platform's window timers.
 */
#include "Transport/TransferWindow/CDialogTimers.h"

#include "plat/msg/WindowTimer.h"

void CDialogTimers::Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) { plat::SetTimer(window, id, periodMs); }

void CDialogTimers::Kill(plat::HWND window, plat::UINT_PTR id) { plat::KillTimer(window, id); }
