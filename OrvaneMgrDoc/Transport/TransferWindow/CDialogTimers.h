/*
 * Lets a dialog that knows only the timer interface run on real window timers.
 */
#pragma once

#include "Transport/TransferWindow/IDialogTimers.h"

// The message core's window timers.
class CDialogTimers final : public IDialogTimers {
 public:
  void Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) override;
  void Kill(plat::HWND window, plat::UINT_PTR id) override;
};
