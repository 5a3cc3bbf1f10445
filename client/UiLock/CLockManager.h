#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UiLock/HotKey.h"
#include "UiLock/IHotKeyGrab.h"
#include "UiLock/ILockHost.h"
#include "plat/msg/Messages.h"

class CLockDialog;
class CLockFormDlg;
class CSetLockPswDlg;

// The UI lock: locked or not, the lock password's presence, the lock hot key, the windows
// hidden by the lock and the two lock windows. The state lives in memory only; the module
// keeps the password and the settings. One per process, created on first use and destroyed
// with the main window. GUI thread only; host and grab outlive it.
class CLockManager {
 public:
  CLockManager(ILockHost& host, IHotKeyGrab& grab);
  ~CLockManager();
  CLockManager(const CLockManager&) = delete;
  CLockManager& operator=(const CLockManager&) = delete;

  // The process's instance, made on first use with host and grab (later calls ignore
  // them); each call loads the settings while the hot key is not registered.
  static CLockManager& GetInstance(ILockHost& host, IHotKeyGrab& grab);
  // Drops the instance (unregistering the hot key); the main window calls it when destroyed.
  static void DestroyInstance();
  // The process's instance; null before it is made and after it was dropped.
  static CLockManager* Current();

  // Loads the settings and registers the hot key, when a host window is bound, the module
  // is loaded and the hot key is not registered yet.
  void LoadSettings();
  // Moves the hot key to the window, which becomes the host window.
  void BindHotKeyWindow(plat::HWND window);
  // Registers a new hot key; false for an invalid key, without a host window, or when the
  // grab fails (the old hot key then stays).
  bool RegisterLockHotKey(unsigned modifiers, unsigned key);
  HotKey CurrentHotKey() const { return hotKey_; }
  // The settings were loaded and their hot key registered.
  bool HotKeyRegistered() const { return registered_; }
  std::wstring HotKeyText() const { return GetHotKeyText(hotKey_.key, hotKey_.modifiers); }
  int LockOption() const { return lockOption_; }
  // The settings dialog's lock switch (1 on, 0 off); the caller tells the module.
  void SetLockOption(int option) { lockOption_ = option; }

  void SetPassword(const std::wstring& text);
  bool PasswordSet() const { return passwordSet_; }
  // 4 to 10 characters and confirmed by the module.
  bool CheckPassword(const std::wstring& text);

  bool Lock();
  void Unlock();
  bool IsLocked() const { return locked_; }
  bool PromptOpen() const { return promptOpen_; }
  // A window opened while locked: hidden now, back at unlock.
  void HideForLock(plat::HWND window);
  // Asks before exiting while locked; true when the user agreed.
  bool ConfirmExit();
  // Gives up the forgotten password and restarts for a new log-in; true when the user agreed.
  bool ForgetPassword();

  // The windows, made on first showing; null before.
  CLockDialog* LockDialog() const { return lockDlg_.get(); }
  CSetLockPswDlg* SetPasswordDialog() const { return setPswDlg_.get(); }

 private:
  struct Hidden {
    plat::HWND window;
    bool minimised;
  };

  void HideAll();
  void Hide(plat::HWND window);
  void Restore(const Hidden& hidden);
  void ShowLockWindow();
  void ShowSetPasswordWindow();
  // The lock window with a password, else the set-password window; null before made.
  CLockFormDlg* ActiveForm() const;
  plat::HWND PromptParent() const;
  bool Ask(const std::wstring& text);
  // Unlocks for leaving: windows stay hidden, the lock windows go, the module forgets the
  // remembered log-in.
  void LeaveLocked();
  bool Grab(plat::HWND window, const HotKey& hotKey);

  ILockHost& host_;
  IHotKeyGrab& grab_;
  bool registered_ = false;
  bool passwordSet_ = false;
  HotKey hotKey_;
  plat::HWND hostWindow_ = nullptr;
  int lockOption_ = 0;
  bool promptOpen_ = false;
  bool locked_ = false;
  bool moduleTold_ = false;
  std::vector<Hidden> restoreList_;
  std::unique_ptr<CLockDialog> lockDlg_;
  std::unique_ptr<CSetLockPswDlg> setPswDlg_;
};

// 4 to 10 characters.
bool IsValidPasswordLength(const std::wstring& text);
