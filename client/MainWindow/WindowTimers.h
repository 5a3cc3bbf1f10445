#pragma once

#include "plat/msg/Messages.h"

// The window timers of the main window: each period sends the window WM_TIMER with the id
// until killed. GUI thread; the timers outlive the window.
class IWindowTimers {
 public:
  virtual void Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) = 0;
  virtual void Kill(plat::HWND window, plat::UINT_PTR id) = 0;

 protected:
  ~IWindowTimers() = default;
};
