#pragma once

#include "plat/msg/Messages.h"

// Window timers of the tip and the count-down: each period brings the window WM_TIMER with
// the id until it is killed. GUI thread; the timers outlive the windows.
class IDialogTimers {
 public:
  virtual void Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) = 0;
  virtual void Kill(plat::HWND window, plat::UINT_PTR id) = 0;

 protected:
  ~IDialogTimers() = default;
};
