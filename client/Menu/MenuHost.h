#pragma once

#include "plat/skin/Skin.h"
#include "plat/ui/Geometry.h"

// What the pop-up menus ask of the application. GUI thread only; the host outlives every
// menu.
class IMenuHost {
 public:
  // The skin opened at start-up; nullptr when it did not open (menus then fail to create).
  virtual plat::skin::Skin* SkinObject() = 0;
  // The auto-shutdown flag; the host reads and writes it under its own lock.
  virtual bool GetAutoShutdown() = 0;
  virtual void SetAutoShutdown(bool on) = 0;
  // The screen's work area in screen pixels.
  virtual plat::ui::RECT WorkArea() = 0;

 protected:
  ~IMenuHost() = default;
};
