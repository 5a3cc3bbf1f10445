/*
 * Declares the implementation that lets main window code set real timers through IWindowTimers.
 */
#pragma once

#include "MainWindow/WindowTimers.h"

// The message core's window timers.
class CPlatTimers final : public IWindowTimers {
 public:
  void Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) override;
  void Kill(plat::HWND window, plat::UINT_PTR id) override;
};
