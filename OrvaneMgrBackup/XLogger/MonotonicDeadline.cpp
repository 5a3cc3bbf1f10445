/*
 * Turns a relative wait into an absolute time, carrying whole seconds: 1500 ms from 10.7 s is 12.2
 * s.
 */
#include "XLogger/MonotonicDeadline.h"

namespace XLOGGER {

timespec MonotonicDeadline(unsigned ms) {
  constexpr long kNsPerSecond = 1000000000L;
  timespec until{};
  ::clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += ms / 1000;
  until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (until.tv_nsec >= kNsPerSecond) {
    until.tv_sec += 1;
    until.tv_nsec -= kNsPerSecond;
  }
  return until;
}

}  // namespace XLOGGER
