#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "IpcWindow/IIpcHost.h"
#include "IpcWindow/IpcFrame.h"
#include "plat/LocalServer.h"
#include "plat/msg/Messages.h"

class CLog;

// The inter-process window: a hidden window of class "WND_MSG_MGRUI" on the GUI thread and
// the local channel of that name, which hands each command frame of another process of the
// same user to the window as WM_COPYDATA (waiting at most kSendTimeoutMs for the GUI thread)
// and answers whether the window took it. The window also takes WM_COPYDATA sent inside the
// process. Every command's data is checked before it is acted on (IpcFrame.h).
//
// Create and Destroy run on the GUI thread, which must serve messages for commands to be
// carried out; the host's GUI-thread members are called there.
class CIpcWindow {
 public:
  static constexpr unsigned kSendTimeoutMs = 1000;

  explicit CIpcWindow(IIpcHost& host);
  CIpcWindow(IIpcHost& host, CLog& log);
  ~CIpcWindow();  // Destroy()
  CIpcWindow(const CIpcWindow&) = delete;
  CIpcWindow& operator=(const CIpcWindow&) = delete;

  // Creates the window and starts serving the channel; false (and nothing left) when either
  // fails, as when another live client serves the name.
  bool Create();
  // Destroys the window first (a command waiting for it is answered 0), then stops the
  // channel within LocalServer::kStopWaitMs.
  void Destroy();
  plat::HWND Hwnd() const { return hwnd_.load(); }

 private:
  std::optional<std::string> OnFrame(const std::string& frame);
  plat::LRESULT AcceptMsgProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
  bool Accept(const plat::COPYDATASTRUCT& record);
  void OnShow(int showCommand);
  void OnLoginText(const std::wstring& text);
  void OnShowMain();

  IIpcHost& host_;
  CLog& log_;
  std::atomic<plat::HWND> hwnd_{nullptr};
  plat::LocalServer server_;
};
