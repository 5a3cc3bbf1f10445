#pragma once

#include <string>
#include <vector>

#include "plat/msg/Messages.h"
#include "plat/skin/Skin.h"

// What the UI lock asks of the program shell: the skin, the file-manager module's
// synchronous codes, the process's windows, the tray, the message box and the restart.
// GUI thread only; the host outlives the lock manager.
class ILockHost {
 public:
  virtual plat::skin::Skin* SkinObject() = 0;
  // The file-manager module is loaded.
  virtual bool ModuleLoaded() = 0;
  // A synchronous code to the file-manager module with a text and/or a value; its answer.
  virtual int SendModule(int code, const std::wstring& text, int value) = 0;
  // The module's stored hot-key value and the lock option (code 1253); false when unanswered.
  virtual bool LoadLockSettings(int* hotKey, int* lockOption) = 0;
  // Every top-level window of the process.
  virtual std::vector<plat::HWND> TopLevelWindows() = 0;
  // The floating window, and whether the main window holds it hidden.
  virtual plat::HWND FloatWindow() = 0;
  virtual bool FloatHeldHidden() = 0;
  // Lets the tray show the current lock state; closes the tray menu (code 1108).
  virtual void RefreshTray() = 0;
  virtual void CloseTrayMenu() = 0;
  // The logged-in account.
  virtual std::wstring Account() = 0;
  // Records the usage event of a forgotten lock password.
  virtual void RecordForgetPassword() = 0;
  // The skinned question box with OK and close buttons; true on OK.
  virtual bool AskOk(plat::HWND parent, const std::wstring& text, const std::wstring& caption) = 0;
  // Restarts the client for a new log-in.
  virtual void Restart() = 0;

 protected:
  ~ILockHost() = default;
};
