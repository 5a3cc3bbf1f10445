#pragma once

#include <string>

#include "plat/skin/Skin.h"

// What the upgrade window asks of the program. GUI thread; outlives the window.
class IUpgradeDlgHost {
 public:
  // The program's skin; null when it did not open (no window is made then).
  virtual plat::skin::Skin* SkinObject() = 0;
  // The upgrade prompt (MsgBoxCalUpgrade::MessageBoxCal): its result word.
  virtual int Ask(const std::wstring& text, const std::wstring& caption, int flags) = 0;
  // Removes the tray icon and ends the client with exit code 0; returns only in tests.
  virtual void EndClient() = 0;

 protected:
  ~IUpgradeDlgHost() = default;
};
