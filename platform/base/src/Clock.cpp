#include "plat/Clock.h"

#include <atomic>

#include "plat/Event.h"

namespace plat {

namespace {

class RealClock final : public Clock {
 public:
  std::uint64_t TickCount64() override { return GetTickCount64(); }
  std::int64_t UnixTime() override { return plat::UnixTime(); }
  SYSTEMTIME LocalTime() override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return st;
  }
  void Sleep(DWORD ms) override { plat::Sleep(ms); }
  DWORD WaitAny(std::span<Event* const> events, DWORD ms) override { return WaitForMultiple(events, false, ms, false); }
};

std::atomic<Clock*> g_processClock{nullptr};

}  // namespace

// Never destroyed: a thread still running while the process ends (an exit watchdog, a
// worker a bounded join left behind) may still wait on it among the static destructors.
Clock& SystemClock() {
  static RealClock* const clock = new RealClock;
  return *clock;
}

Clock& ProcessClock() {
  Clock* installed = g_processClock.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : SystemClock();
}

void SetProcessClock(Clock* clock) { g_processClock.store(clock, std::memory_order_release); }

}  // namespace plat
