#pragma once

#include "plat/WinTypes.h"
#include "plat/msg/Messages.h"

class CGetNetDiskInfo;
class IApplication;

namespace plat {
class IWindowTimers;
}

// The file-manager window's part in downloads a web page hands over. The host posts the
// page's text to the window (2818, a new[] text in w); the window asks the host for the
// download folder (4981) and gives folder and text to the receiver, which asks the host to
// show the file manager (1233). That code comes back to the window as message 1233 and
// starts timer 1300; when it fires the window comes forward and the receiver hands its
// requests to the transfer engine. User-interface thread of the window.
class CWebTaskRelay {
 public:
  static constexpr plat::UINT kMsgWebTask = 2818;
  static constexpr plat::UINT kMsgShowView = 1233;
  static constexpr plat::UINT_PTR kTimerAddTask = 1300;
  static constexpr plat::UINT kAddTaskDelayMs = 100;
  static constexpr int kCodeChooseFolder = 4981;

  CWebTaskRelay(CGetNetDiskInfo& receiver, plat::IWindowTimers& timers) : receiver_(receiver), timers_(timers) {}
  CWebTaskRelay(const CWebTaskRelay&) = delete;
  CWebTaskRelay& operator=(const CWebTaskRelay&) = delete;

  // The host asked for the folder; null: no folder is ever chosen.
  void SetHost(IApplication* host) { host_ = host; }
  // True when the message is the relay's; result then holds the window's answer.
  bool OnMessage(plat::HWND window, plat::UINT message, plat::WPARAM w, plat::LPARAM l, plat::LRESULT& result);

 private:
  // Takes the text and frees it: 1 when a folder was chosen and the text read, else 0.
  plat::LRESULT OnWebTask(const wchar_t* text);
  void OnAddTaskTimer(plat::HWND window);

  CGetNetDiskInfo& receiver_;
  plat::IWindowTimers& timers_;
  IApplication* host_ = nullptr;
};
