#pragma once

#include "plat/msg/WindowTimer.h"

namespace plat {

// Window timers behind a seam, so that tests drive them from a manual clock: each period
// brings the window WM_TIMER with the id until it is killed. GUI thread; the timers outlive
// the windows.
class IWindowTimers {
 public:
  virtual void Set(HWND window, UINT_PTR id, UINT periodMs) = 0;
  virtual void Kill(HWND window, UINT_PTR id) = 0;

 protected:
  ~IWindowTimers() = default;
};

// The message core's window timers.
class WindowTimers final : public IWindowTimers {
 public:
  void Set(HWND window, UINT_PTR id, UINT periodMs) override { SetTimer(window, id, periodMs); }
  void Kill(HWND window, UINT_PTR id) override { KillTimer(window, id); }
};

}  // namespace plat
