#include "support/ManualClock.h"

namespace support {

ManualClock::ManualClock(plat::DWORD startTick, std::int64_t startUnix)
    : ms_(startTick), ms0_(startTick), unix0_(startUnix) {}

plat::DWORD ManualClock::WaitAny(std::span<plat::Event* const> events, plat::DWORD ms) {
  if (ms == plat::INFINITE) return plat::WaitForMultiple(events, false, ms, false);
  const plat::DWORD r = plat::WaitForMultiple(events, false, 0, false);
  if (r == plat::WAIT_TIMEOUT) Advance(ms);
  return r;
}

plat::SYSTEMTIME ManualClock::LocalTime() {
  std::uint64_t elapsed = ms_.load() - ms0_;
  return plat::ToLocalSystemTime(unix0_ + static_cast<std::int64_t>(elapsed / 1000),
                                 static_cast<plat::WORD>(elapsed % 1000));
}

}  // namespace support
