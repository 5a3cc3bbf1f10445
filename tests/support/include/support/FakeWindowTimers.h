#pragma once

#include <cstdint>
#include <map>

#include "plat/msg/WindowTimers.h"
#include "support/ManualClock.h"

namespace support {

// Window timers on a manual clock: Advance moves the clock and sends each timer's
// WM_TIMER as its periods come due, in time order. One window per test: ids are unique.
class FakeWindowTimers final : public plat::IWindowTimers {
 public:
  explicit FakeWindowTimers(ManualClock& clock) : clock_(clock) {}
  void Set(plat::HWND window, plat::UINT_PTR id, plat::UINT periodMs) override;
  void Kill(plat::HWND window, plat::UINT_PTR id) override;
  void Advance(std::uint64_t ms);
  void Clear() { timers_.clear(); }
  bool Running(plat::UINT_PTR id) const { return timers_.count(id) != 0; }
  // The period of a running timer; 0 when it does not run.
  plat::UINT Period(plat::UINT_PTR id) const;

 private:
  struct Timer {
    plat::HWND window;
    plat::UINT period;
    std::uint64_t due;
  };
  ManualClock& clock_;
  std::map<plat::UINT_PTR, Timer> timers_;
};

}  // namespace support
