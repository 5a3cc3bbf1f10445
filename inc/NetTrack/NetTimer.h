#pragma once

#include "plat/WinTypes.h"

// The one-shot timer of the next scheduled check. Used by the tracker thread only.
class INetTimer {
 public:
  virtual ~INetTimer() = default;
  // Readable once the timer has fired.
  virtual int Fd() const = 0;
  // Fires once after ms, replacing a pending firing; false when the system refused.
  virtual bool Arm(plat::DWORD ms) = 0;
  virtual void Cancel() = 0;
  // Takes a firing; true when there was one.
  virtual bool TakeExpiry() = 0;
};
