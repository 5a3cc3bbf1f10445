#pragma once

#include "plat/Clock.h"

namespace support {

// Makes a clock the process's clock (plat::ProcessClock) for the scope. Open it before the
// units under test start and let it end after they stopped; the clock must outlive it.
class ProcessClockScope {
 public:
  explicit ProcessClockScope(plat::Clock& clock) { plat::SetProcessClock(&clock); }
  ~ProcessClockScope() { plat::SetProcessClock(nullptr); }
  ProcessClockScope(const ProcessClockScope&) = delete;
  ProcessClockScope& operator=(const ProcessClockScope&) = delete;
};

}  // namespace support
