#include "NetTrack/TimerFdTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

std::unique_ptr<TimerFdTimer> TimerFdTimer::Open() {
  const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TimerFdTimer>(new TimerFdTimer(fd));
}

// A zero due time would disarm the timer: a check due at once fires after 1 ms. Setting the
// timer drops a firing not taken yet.
bool TimerFdTimer::Arm(plat::DWORD ms) { return Set(ms == 0 ? 1 : ms); }

// Setting the timer also drops a firing not taken yet.
void TimerFdTimer::Cancel() { Set(0); }

bool TimerFdTimer::TakeExpiry() {
  std::uint64_t expirations = 0;
  return ::read(fd_.Get(), &expirations, sizeof expirations) == sizeof expirations && expirations > 0;
}

bool TimerFdTimer::Set(plat::DWORD ms) {
  itimerspec due{};
  due.it_value.tv_sec = ms / 1000;
  due.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  return ::timerfd_settime(fd_.Get(), 0, &due, nullptr) == 0;
}
