#pragma once

#include <memory>
#include <string>

#include "App/VersionCheck.h"
#include "IpcWindow/WebLoginParam.h"
#include "plat/WinTypes.h"

class COrvaneMgrApp;

// The windows and dialogs of the shell as the application object drives them. Each is a
// narrow view of a class built in its own unit; the program wires the real classes
// (AppPartsFactory), tests give fakes. GUI thread unless a member says otherwise.

// The log-in dialog.
class IAppLoginDialog {
 public:
  // How the start-up prepares the dialog before its modal run.
  struct Start {
    bool webStart = false;
    int source = 0;        // 3: a web start
    bool restart = false;  // started by a restart of the client
    bool hasParam = false;
    int reLoginCode = 0;   // the "/RELOGIN=" code when hasParam
  };

  virtual ~IAppLoginDialog() = default;
  // Creates the dialog's window (the desktop as parent); false when it cannot.
  virtual bool Create() = 0;
  virtual plat::HWND Hwnd() = 0;
  virtual void Prepare(const Start& start) = 0;
  // Runs the dialog modally: 1 (OK) only after a successful log-in.
  virtual int RunModal() = 0;
  // Starts a new log-in on the open dialog with its stored values.
  virtual void ReLogin() = 0;
  // The dialog allows an automatic re-log-in (the caller holds the log-in dialog lock).
  virtual bool AllowsReLogin() = 0;
  // Automatic log-in on, web-start mode off.
  virtual void SetAutoLogin() = 0;
  // The re-log-in is for code (a re-log-in result such as -10005): the window shows the
  // code's warning and signs in only when the user asks. Before its modal run.
  virtual void ExplainReLogin(int code) = 0;
};

// The main window.
class IAppMainWindow {
 public:
  virtual ~IAppMainWindow() = default;
  // Creates the window modeless with the desktop as parent and shows it.
  virtual bool Create() = 0;
  virtual plat::HWND Hwnd() = 0;
  // Switches to a page: 0 the file manager, 1 the shares, 2 the subscriptions, 3 the
  // function panel.
  virtual void ShowPage(int page) = 0;
  // The backup state indicator.
  virtual void SetBackupState(int state) = 0;
  // The window was maximised before it was minimised.
  virtual bool WasMaximized() = 0;
  // The floating window, when the main window made it; null otherwise.
  virtual plat::HWND FloatWindow() = 0;
};

// The tray icon.
class IAppTray {
 public:
  virtual ~IAppTray() = default;
  virtual bool Create() = 0;
  virtual bool Show(bool show) = 0;
  virtual void Destroy() = 0;
  // Shows the state (tips, pictures, flashing) as the tray's state table says; 65538 shows
  // the tray's stored state again.
  virtual void ApplyState(int state, bool locked) = 0;
  virtual void SetVersionChecking(bool on) = 0;
  virtual int UpgradeBadge() = 0;
  virtual void SetUpgradeBadge(int badge) = 0;
  // Posts the tray menu's request for the point (screen pixels); closes the open menu.
  virtual void PostMenuRequest(int x, int y) = 0;
  virtual void CloseMenu() = 0;
};

// The inter-process window and the web hand-over.
class IAppIpc {
 public:
  virtual ~IAppIpc() = default;
  // The inter-process window of the running client; false when it cannot be made.
  virtual bool Create() = 0;
  // Sends the running client a command (second start: 2 with 1 shows its window).
  virtual void NotifyMgrToDeal(int command, int value) = 0;
  // A web start's second-start decisions over the browser side's hand-over channel: false
  // when the request went to the running client (this start ends); *exitIndex and
  // *clientType may change.
  virtual bool WebStart(const std::wstring& channel, int* exitIndex, int* clientType) = 0;
  // Registers the web hand-over; false when it cannot. Its requests wait until
  // OpenWebGate.
  virtual bool InitWebPull() = 0;
  // The file-manager view is ready: web requests held back go on, later ones are not held.
  // Any thread.
  virtual void OpenWebGate() = 0;
  // The log-in parameters a web start was handed (a copy); empty without one.
  virtual WebLoginParam LoginParam() { return {}; }
  // Reports a web start's outcome.
  virtual void SendWebPlugCode(int exitIndex) = 0;
  // Stops taking other processes' commands at the end: the inter-process window and its
  // channel go, the channel's socket file with them. GUI thread.
  virtual void Close() = 0;
};

// The interface lock as the application and its windows ask it. Made with the main
// window and kept until the application ends; the lock manager behind it goes with the main
// window (Release). Once released every member answers as an unlocked interface.
class IAppLock {
 public:
  virtual ~IAppLock() = default;
  virtual bool IsLocked() = 0;
  // The lock's exit question; true when the user agreed.
  virtual bool ConfirmExit() = 0;
  // Locks (hiding the client's windows) and shows the lock or set-password window; while
  // locked, shows that window again.
  virtual void Lock() = 0;
  virtual void ShowLockWindow() = 0;
  // Hides the lock or set-password window; the interface stays locked.
  virtual void HideLockWindow() = 0;
  // Hides a window opened while locked; it comes back at unlock.
  virtual void HideForLock(plat::HWND window) = 0;
  // A question box of the lock is open.
  virtual bool PromptOpen() = 0;
  // Moves the lock hot key to the window (the main window) and loads the lock settings.
  virtual void BindHotKeyWindow(plat::HWND window) = 0;
  // The main window is being destroyed: the lock manager goes.
  virtual void Release() = 0;
};

// The dialogs built later (version, upgrade, settings, feedback, bind number) and the
// message box. Until a dialog exists its member logs and returns what a closed dialog
// would.
class IAppDialogs {
 public:
  virtual ~IAppDialogs() = default;
  // The version dialog: whether it may be shown now, and its modal run (1: upgrade).
  virtual bool SoftVersionDlgAllowed() = 0;
  virtual int ShowSoftVersionDlg(const std::wstring& version) = 0;
  // The upgrade window: whether it shows, and starting it; false: the client must end.
  virtual bool IsUpgradeDlgVisible() = 0;
  virtual bool StartUpgradeDlg(const tagCheckVersionRet& reply, int flags, bool userChose) = 0;
  // The skinned message box (UMessageBox's flags); its answer.
  virtual int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons,
                         unsigned icon) = 0;
  virtual void ShowFeedbackDlg() = 0;
  // Resets and hides the feedback dialog when it shows.
  virtual void CloseFeedbackDlg() = 0;
  virtual void ShowBindNumDlg(plat::HWND parent, const std::wstring& first, const std::wstring& second) = 0;
  virtual void ShowSetDlg() = 0;
  // The floating window was switched: the open settings dialog's box follows.
  virtual void SyncSetDlgCheckBox(bool shown) = 0;
  // Sends WM_CLOSE to each open one, with its log record.
  virtual void CloseAll() = 0;
};

// Makes the parts for the application; each is made once, when the start-up reaches it.
class IAppPartsFactory {
 public:
  virtual ~IAppPartsFactory() = default;
  virtual std::unique_ptr<IAppIpc> MakeIpc(COrvaneMgrApp& app) = 0;
  virtual std::unique_ptr<IAppTray> MakeTray(COrvaneMgrApp& app) = 0;
  virtual std::unique_ptr<IAppDialogs> MakeDialogs(COrvaneMgrApp& app) = 0;
  virtual std::unique_ptr<IAppLoginDialog> MakeLoginDialog(COrvaneMgrApp& app) = 0;
  virtual std::unique_ptr<IAppMainWindow> MakeMainWindow(COrvaneMgrApp& app) = 0;
  virtual std::unique_ptr<IAppLock> MakeLock(COrvaneMgrApp& app) = 0;
};
