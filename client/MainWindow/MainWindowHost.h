#pragma once

#include <string>
#include <vector>

#include "PlugInHost/ModuleSlots.h"
#include "plat/msg/Messages.h"
#include "plat/ui/Geometry.h"

class IModule;
struct tagPushMsgInfo;

namespace plat::skin {
class Skin;
}

// What the main window asks of the application object: modules, tray, floating window,
// lock, restart and the dialogs the window opens. Called on the GUI thread only; the host
// outlives the window.
class IMainWindowHost {
 public:
  // Skin and program icon.
  virtual plat::skin::Skin* SkinObject() = 0;
  virtual void SetAppIcon(plat::HWND window) = 0;
  // The logged-in account.
  virtual std::wstring Account() = 0;
  // Started to take over a web page's request (no first user guide then).
  virtual bool IsWebStart() = 0;

  // Modules (the plug-in host): the loaded module and its view, null when missing; the
  // loaders of the share, subscription, backup and file-manager modules, false on failure; a code
  // relayed as a module's CustomMessage would be.
  virtual IModule* Module(ModuleSlot slot) = 0;
  virtual plat::HWND View(ModuleSlot slot) = 0;
  virtual bool CreateShareDlg() = 0;
  virtual bool CreateRssDlg() = 0;
  virtual bool CreateBackupDlg() = 0;
  virtual bool CreateDocumentDlg() = 0;
  virtual int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  // Loads the file-type icon cache.
  virtual void LoadFileIcons() = 0;

  // The application's floating-window flag, kept under the application's lock.
  virtual bool FloatingFlag() = 0;
  virtual void SetFloatingFlag(bool shown) = 0;
  // The floating window, created on first call; null when it cannot be made.
  virtual plat::HWND EnsureFloatingWindow() = 0;
  // Shows it topmost without activating it, or hides it.
  virtual void ShowFloatingWindow(bool show) = 0;

  // Tray: its state (1 waiting, 3 failed, 4 logging in, 5 logged in, 7 network down), its
  // menu (closed, or shown at a screen point with a kind), the network-lost flag.
  virtual int TrayState() = 0;
  virtual void SetTrayState(int state) = 0;
  virtual void HideTrayMenu() = 0;
  virtual void ShowTrayMenu(plat::POINT screenPoint, int kind) = 0;
  virtual void SetNetworkLost(bool lost) = 0;

  // Restart of the client with the command-line text (" /RESTART", " /RELOGIN=<code>");
  // forced quit skips the lock question.
  virtual void SetForcedQuit() = 0;
  virtual void Restart(const std::wstring& arguments) = 0;
  // Signs in again in this process because of a re-log-in code (the automatic re-log-in,
  // its window saying why).
  virtual void ReLogin(int code) = 0;

  // UI lock: whether a lock manager exists; move its hot key to the window; lock state;
  // lock (showing the lock or set-password window); show the lock window again while
  // locked; hide a window until unlock.
  virtual bool HasLockManager() = 0;
  virtual void BindLockHotKey(plat::HWND window) = 0;
  virtual bool IsUiLocked() = 0;
  virtual void LockUi() = 0;
  virtual void ShowLockWindow() = 0;
  virtual void HideForLock(plat::HWND window) = 0;
  // The window is being destroyed: the lock manager goes with it.
  virtual void DestroyLockManager() = 0;

  // The skinned message box; its answer.
  virtual int MessageBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                         unsigned icon) = 0;

  // The dialogs the window opens.
  // Choose-a-cloud-folder, run modally for request code 2833 or 2834; request and result
  // are the sender's records, valid during the call.
  virtual void ChooseCloudFolder(int code, plat::WPARAM request, plat::LPARAM result) = 0;
  // The push pop-up: shown with the messages (created on first use); closed and deleted.
  virtual void ShowPushPopup(const std::vector<tagPushMsgInfo>& messages) = 0;
  virtual void ClosePushPopup() = 0;
  // Closes the feedback dialog when it is visible.
  virtual void CloseFeedbackDialog() = 0;
  // First user guide over the window at its rectangle; false when none was shown.
  virtual bool ShowFirstGuide(plat::HWND owner, const plat::ui::RECT& at) = 0;
  virtual bool FirstGuideOpen() = 0;
  virtual bool FirstGuideVisible() = 0;
  virtual void CloseFirstGuide() = 0;
  // Second user guide, run modally.
  virtual void RunSecondGuide() = 0;

 protected:
  ~IMainWindowHost() = default;
};
