/*
 * Holds window timers against a manual clock and sends their WM_TIMER messages as Advance passes
 * their due times, earliest first. A 30 ms timer set at 0 fires at 30, 60 and 90 during
 * Advance(100), and the clock ends at 100.
 */
#include "support/FakeWindowTimers.h"

#include <algorithm>

#include "plat/msg/Messaging.h"

namespace support {

void FakeWindowTimers::Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) {
  timers_[id] = {window, periodMs, clock_.TickCount64() + periodMs};
}

void FakeWindowTimers::Kill(plat::HWND, plat::UINT_PTR id) { timers_.erase(id); }

plat::UINT FakeWindowTimers::Period(plat::UINT_PTR id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.period;
}

void FakeWindowTimers::Advance(std::uint64_t ms) {
  const std::uint64_t end = clock_.TickCount64() + ms;
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
    if (next == timers_.end() || next->second.due > end) break;
    const plat::UINT_PTR id = next->first;
    Timer& timer = next->second;
    clock_.Advance(timer.due - clock_.TickCount64());
    // Rescheduled before the send, because the handler may kill or reset this timer; the minimum
    // of 1 keeps a zero period from looping forever.
    timer.due += std::max<plat::UINT>(timer.period, 1);
    plat::SendMessage(timer.window, plat::WM_TIMER, id, 0);
  }
  clock_.Advance(end - clock_.TickCount64());
}

}  // namespace support
