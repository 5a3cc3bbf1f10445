#pragma once

#include <string>

#include "UiLock/HotKey.h"
#include "plat/msg/Messages.h"
#include "plat/skin/Skin.h"

class IModule;

// What the settings dialog asks of the application: skin and icon, the modules it hands
// the settings to, the floating window, the tray menu, the main window, the message box and
// the interface lock. GUI thread only; the host outlives the dialog.
class ISetDlgHost {
 public:
  virtual plat::skin::Skin* SkinObject() = 0;
  virtual void SetAppIcon(plat::HWND window) = 0;
  virtual std::wstring Account() = 0;
  // The file-manager and backup modules; null while not loaded.
  virtual IModule* DocModule() = 0;
  virtual IModule* BackupModule() = 0;
  // The floating window's switch, and switching it (showing or hiding the window).
  virtual bool FloatingShown() = 0;
  virtual void ShowFloating(bool show) = 0;
  // Closes the tray icon's menu when it is open (code 1108).
  virtual void CloseTrayMenu() = 0;
  // The main window; null before it exists.
  virtual plat::HWND MainWindow() = 0;
  // The skinned message box (UMessageBox's flags); its answer, 1 for OK.
  virtual int MessageBox(plat::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                         unsigned icon) = 0;

  // The interface lock: whether its manager exists, its hot key and its enabled switch, a
  // new hot key (stored by the manager and grabbed again) and the switch.
  virtual bool HasLockManager() = 0;
  virtual HotKey LockHotKey() = 0;
  virtual bool LockEnabled() = 0;
  virtual void RegisterLockHotKey(unsigned modifiers, unsigned key) = 0;
  virtual void SetLockEnabled(bool on) = 0;

 protected:
  ~ISetDlgHost() = default;
};
