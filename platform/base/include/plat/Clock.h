#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "plat/Export.h"
#include "plat/Tick.h"

namespace plat {

class Event;

// The time seam: code that waits, times out or stamps records goes through a Clock so that
// tests can run a 15-second time-out in microseconds with a fake (tests/support
// ManualClock).
//
// Which clock: an object that waits or times out on a thread of its own takes a Clock& when
// it is made (SystemClock() by default) and keeps it; the clock must outlive it. Reads of
// the time and short sleeps in code without such an owner go through ProcessClock().
//
// What stays on real time: waits on kernel objects where the wait is the I/O itself (poll
// on a socket, a futex, flock polled for another process) and bounds that only guard a
// shutdown against a hang (joins of stopping threads), since a fake clock nobody advances
// would turn them into hangs.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual std::uint64_t TickCount64() = 0;  // milliseconds on a monotonic scale
  virtual std::int64_t UnixTime() = 0;      // seconds since 1970 UTC
  virtual SYSTEMTIME LocalTime() = 0;       // wall time of day, with milliseconds
  virtual void Sleep(DWORD ms) = 0;

  // Waits until one of the events is set, as WaitForMultiple(events, false, ms, false) does
  // (sent messages are not served), with ms measured on this clock: WAIT_OBJECT_0 + index
  // of the first set event (an auto-reset one is consumed), WAIT_TIMEOUT once ms have
  // passed on this clock, WAIT_FAILED for an empty list. INFINITE never times out.
  virtual DWORD WaitAny(std::span<Event* const> events, DWORD ms) = 0;

  // The 32-bit tick; it wraps, so compare ticks only through unsigned differences.
  DWORD TickCount() { return static_cast<DWORD>(TickCount64()); }
  DWORD WaitAny(std::initializer_list<Event*> events, DWORD ms) {
    return WaitAny(std::span<Event* const>(events.begin(), events.size()), ms);
  }
  // True when the event was set within ms.
  bool Wait(Event& event, DWORD ms) { return WaitAny({&event}, ms) == WAIT_OBJECT_0; }
};

// The real clock; lives for the whole process.
ORVANE_EXPORT Clock& SystemClock();

// The clock of the process: SystemClock() unless a test has put another in its place.
ORVANE_EXPORT Clock& ProcessClock();

// For tests: makes clock the process's clock; nullptr brings the real one back. The clock
// must stay alive until it is replaced, and nothing may wait on it then: replace it
// before the units under test start and give it back after they stopped.
ORVANE_EXPORT void SetProcessClock(Clock* clock);

}  // namespace plat
