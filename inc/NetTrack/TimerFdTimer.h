#pragma once

#include <memory>

#include "NetTrack/NetTimer.h"
#include "plat/UniqueFd.h"

// The scheduled-check timer over a timerfd on CLOCK_MONOTONIC.
class TimerFdTimer final : public INetTimer {
 public:
  // Null when the system refused a timer; errno says why.
  static std::unique_ptr<TimerFdTimer> Open();

  int Fd() const override { return fd_.Get(); }
  bool Arm(plat::DWORD ms) override;
  void Cancel() override;
  bool TakeExpiry() override;

 private:
  explicit TimerFdTimer(int fd) : fd_(fd) {}
  bool Set(plat::DWORD ms);

  plat::UniqueFd fd_;
};
