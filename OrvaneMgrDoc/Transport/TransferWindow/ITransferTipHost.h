#pragma once

#include <string>

#include "plat/ui/Geometry.h"

namespace plat::skin {
class Skin;
}

// What the tray tip and the shut-down count-down ask of the plug-in and its host. The
// transfer window hands one to both; it outlives them. GUI thread.
class ITransferTipHost {
 public:
  // The plug-in's opened skin, which the tip takes its form from; null when there is none.
  virtual plat::skin::Skin* SkinObject() = 0;
  // The host's answer to code 1254: the user interface is locked.
  virtual bool IsUiLocked() = 0;
  // The current account's "TransferTips" in "ORVANETRAY" of OrvaneSet.ini is exactly "1".
  virtual bool TransferTipsOn() = 0;
  // The program folder (icons.ini, images/PICON/); empty when it cannot be found.
  virtual std::wstring ProgramDir() = 0;
  // The primary screen's work area; false when it cannot be read.
  virtual bool WorkArea(plat::ui::RECT& area) = 0;
  // Forgets the current account's remembered password in the account store.
  virtual void ClearRememberedPassword() = 0;

 protected:
  ~ITransferTipHost() = default;
};
