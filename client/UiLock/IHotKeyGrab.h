#pragma once

#include "plat/msg/Messages.h"

// Grabs a global hot key for a window; where the desktop session allows no grab every
// Register fails. GUI thread only.
class IHotKeyGrab {
 public:
  virtual bool Register(plat::HWND window, int id, unsigned modifiers, unsigned key) = 0;
  virtual void Unregister(plat::HWND window, int id) = 0;

 protected:
  ~IHotKeyGrab() = default;
};
