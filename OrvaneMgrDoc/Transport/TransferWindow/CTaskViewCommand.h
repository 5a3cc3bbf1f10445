#pragma once

#include "Transport/TransferWindow/TransferWindowMessages.h"
#include "plat/WinTypes.h"

// A list's way to the transfer window: sends its commands there as WM_TASKVIEW_COMMAND.
class CTaskViewCommand {
 public:
  explicit CTaskViewCommand(plat::HWND window, plat::UINT message = WM_TASKVIEW_COMMAND)
      : window_(window), message_(message) {}
  virtual ~CTaskViewCommand() = default;

  // The window's answer, 0 when the handle is no window. GUI thread.
  plat::LRESULT Command(int code, plat::LPARAM arg) const;

 private:
  plat::HWND window_;
  plat::UINT message_;
};

// The finished list's: WM_TASKVIEW2_COMMAND.
class CTaskViewCommand2 : public CTaskViewCommand {
 public:
  explicit CTaskViewCommand2(plat::HWND window) : CTaskViewCommand(window, WM_TASKVIEW2_COMMAND) {}
};
