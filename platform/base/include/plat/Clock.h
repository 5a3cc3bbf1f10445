#pragma once

#include <cstdint>
#include <span>

#include "plat/Event.h"
#include "plat/Tick.h"

namespace plat {

// The time seam: code that waits, times out or stamps records takes a Clock so that tests
// can run a 15-second time-out in microseconds with a fake (tests/support ManualClock).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DWORD TickCount() = 0;         // 32-bit millisecond tick, wraps
  virtual std::int64_t UnixTime() = 0;   // seconds since 1970 UTC
  virtual SYSTEMTIME LocalTime() = 0;
  virtual void Sleep(DWORD ms) = 0;
  // Waits until one of the events is set (WAIT_OBJECT_0 + its index; an auto-reset event is
  // consumed) or ms pass (WAIT_TIMEOUT), as WaitForMultiple does without serving sent
  // messages. A fake clock moves its time on instead of waiting when none is set.
  virtual DWORD WaitAny(std::span<Event* const> events, DWORD ms);
};

// The real clock; lives for the whole process.
Clock& SystemClock();

}  // namespace plat
