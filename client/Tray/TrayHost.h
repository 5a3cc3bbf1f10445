#pragma once

#include <string>

#include "Tray/TrayIcons.h"
#include "plat/msg/Messages.h"
#include "plat/skin/Skin.h"
#include "server/src/ilog/OprLogRecords.h"

class IModule;

// What the tray asks of the application object. GUI thread only; the host outlives the
// tray. Commands the application cannot carry out yet (a dialog that does not exist) are
// the host's to decide.
class ITrayHost {
 public:
  // The skin opened at start-up (the menu's images); nullptr when it did not open.
  virtual plat::skin::Skin* SkinObject() = 0;
  // The application's tray icon of that kind; nullptr shows an empty icon.
  virtual const plat::ui::Image* TrayIcon(TrayIconKind kind) = 0;

  // State the menu and the state table follow.
  virtual bool IsLoggedIn() = 0;
  virtual bool IsExiting() = 0;
  virtual bool IsLocked() = 0;
  // A question box of the lock is open (the menu is not shown meanwhile).
  virtual bool LockPromptOpen() = 0;
  // The file-manager module; nullptr while it is not loaded.
  virtual IModule* DocModule() = 0;
  virtual std::wstring Account() = 0;
  // The auto-shutdown flag and the floating window's shown flag, read under the host's locks.
  virtual bool GetAutoShutdown() = 0;
  virtual bool IsFloatWindowShown() = 0;

  // Queues a usage event for the batched operation log (RecordOprLogExAndXML); its result.
  virtual int RecordUsage(tagUserBehaviorLog& record) = 0;

  // Menu commands.
  virtual void ShowFloatWindow(bool show) = 0;
  // The settings, about and feedback dialogs: open, or bring the open one to the front.
  virtual void ShowSettings() = 0;
  virtual void ShowAbout() = 0;
  virtual void ShowFeedback() = 0;
  // The version check in the user-asked mode (CheckForceUpgrade with flag 2).
  virtual void CheckForUpgrade() = 0;
  // Restarts the client for a new log-in.
  virtual void Restart() = 0;
  virtual void ReLoginAuto() = 0;
  virtual void ExitClient() = 0;
  // Locks again, showing the lock window.
  virtual void LockAgain() = 0;
  // Shows the current top window (the log-in dialog or the main window).
  virtual void ShowCurrentWindow() = 0;

  // Alt+F4 on the tray window: closes the main window when it is visible; while locked,
  // hides the lock window (or the set-password window when no password exists).
  virtual void CloseMainWindow() = 0;
  virtual void HideLockWindow() = 0;

  // The tray host came back and the icon was added again: the module views register anew
  // (their message 1118).
  virtual void TrayHostRestarted() = 0;

 protected:
  ~ITrayHost() = default;
};
