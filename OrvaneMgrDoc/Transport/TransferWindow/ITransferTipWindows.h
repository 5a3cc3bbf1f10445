#pragma once

#include "plat/WinTypes.h"

namespace plat::skin {
class Skin;
}

// The two small windows of the transfer window: the tray tip told of finished downloads
// and the shut-down count-down. GUI thread only.
class ITransferTipWindows {
 public:
  virtual ~ITransferTipWindows() = default;

  // Creates the hidden tray tip (desktop as parent) once; its handle, or null when it could
  // not be made. The tip lives until the object that made it goes.
  virtual plat::HWND CreateTrayTip() = 0;
  // Runs the count-down modally over parent from seconds, its form taken from skin; returns
  // once it was cancelled or the shut-down was asked for.
  virtual void RunShutDownCountDown(plat::HWND parent, int seconds, plat::skin::Skin* skin) = 0;
};
