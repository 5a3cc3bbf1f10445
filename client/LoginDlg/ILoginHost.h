#pragma once

#include <mutex>
#include <string>

#include "App/COrvaneMgrApp.h"
#include "IpcWindow/WebLoginParam.h"
#include "plat/WinTypes.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Geometry.h"

class IModule;

// What the log-in window asks of the program that runs it (the application object in the
// program, a fake in tests). Every member is called on the GUI thread, except that
// ReloginLock may be taken by the host on any thread.
class ILoginHost {
 public:
  virtual ~ILoginHost() = default;
  // The file-manager module, null while it is not loaded.
  virtual IModule* DocModule() = 0;
  // The opened skin; null when it failed.
  virtual plat::skin::Skin* SkinObject() = 0;
  // Closes the tray icon's open pop-up menu (1108).
  virtual void CloseTrayMenu() = 0;
  virtual void SetTrayState(int state) = 0;
  // The current log-in record, and replacing it.
  virtual LoginInfo GetLoginInfo() = 0;
  virtual void SetLoginInfo(const LoginInfo& info) = 0;
  // A log-in succeeded.
  virtual void SetLoggedIn() = 0;
  // The log-in parameters handed over by a web page or a restart (a copy).
  virtual WebLoginParam LoginParam() = 0;
  // The lock that guards the window's re-log-in-allowed flag; the host holds it while it
  // decides on an automatic re-log-in.
  virtual std::mutex& ReloginLock() = 0;
  // The skinned message box; its answer.
  virtual int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons, unsigned icon) = 0;
  virtual void ShowBindNumDlg(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact) = 0;
  virtual void ShowProxyDlg(plat::HWND parent) = 0;
  // Opens an http(s) address in the user's browser; false when it could not.
  virtual bool OpenWebPage(const std::wstring& url) = 0;
  virtual void CheckForceUpgrade(int flags) = 0;
  // Ends the process after a short delay (the close button) and hides the tray icon.
  virtual void EndProcessLater() = 0;
  virtual void SetAppIcon(plat::HWND window) = 0;
  // The desktop's work area; an empty rectangle when it cannot be read.
  virtual plat::ui::RECT WorkArea() = 0;
};
