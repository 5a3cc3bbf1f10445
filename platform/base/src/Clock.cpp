#include "plat/Clock.h"

namespace plat {

namespace {

class RealClock final : public Clock {
 public:
  DWORD TickCount() override { return GetTickCount(); }
  std::int64_t UnixTime() override { return plat::UnixTime(); }
  SYSTEMTIME LocalTime() override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return st;
  }
  void Sleep(DWORD ms) override { plat::Sleep(ms); }
};

}  // namespace

DWORD Clock::WaitAny(std::span<Event* const> events, DWORD ms) { return WaitForMultiple(events, false, ms, false); }

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace plat
