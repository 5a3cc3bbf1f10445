#include "TipFakes.h"

#include <algorithm>

#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

namespace tipfakes {

bool FakeTipHost::WorkArea(plat::ui::RECT& area) {
  if (workAreaKnown) area = workArea;
  return workAreaKnown;
}

bool FakePowerOff::Open() {
  host_.calls.push_back(reachable ? "Open" : "Open refused");
  return reachable;
}

bool FakePowerOff::PowerOff() {
  host_.calls.push_back(plat::ui::IsWindowVisible(watched) ? "PowerOff while visible" : "PowerOff");
  return true;
}

void FakeTimers::Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) {
  timers_[id] = {window, periodMs, clock_.TickCount64() + periodMs};
}

void FakeTimers::Kill(plat::HWND, plat::UINT_PTR id) { timers_.erase(id); }

plat::UINT FakeTimers::Period(plat::UINT_PTR id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.period;
}

void FakeTimers::Advance(std::uint64_t ms) {
  const std::uint64_t end = clock_.TickCount64() + ms;
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
    if (next == timers_.end() || next->second.due > end) break;
    const plat::UINT_PTR id = next->first;
    Timer& timer = next->second;
    clock_.Advance(timer.due - clock_.TickCount64());
    timer.due += std::max<plat::UINT>(timer.period, 1);
    plat::SendMessage(timer.window, plat::WM_TIMER, id, 0);
  }
  clock_.Advance(end - clock_.TickCount64());
}

}  // namespace tipfakes
