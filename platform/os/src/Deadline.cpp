/*
 * Turns a relative time-out into one fixed end on the monotonic clock, so that a wait made of
 * several system calls shares a single budget instead of restarting it at each call.
 */
#include "Deadline.h"

#include <cerrno>
#include <climits>
#include <poll.h>

namespace plat::detail {

namespace {
constexpr std::uint64_t kNsPerMs = 1000000;
constexpr std::uint64_t kNsPerSecond = 1000000000;
}  // namespace

Deadline::Deadline(DWORD ms) : infinite_(ms == INFINITE), endNs_(NowNs() + ms * kNsPerMs) {}

std::uint64_t Deadline::NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * kNsPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

bool Deadline::Expired() const { return !infinite_ && NowNs() >= endNs_; }

DWORD Deadline::RemainingMs() const {
  if (infinite_) return INFINITE;
  // The clock is read once, so the subtraction cannot wrap below zero. With 1,200,000 ns left, the
  // rounding gives 2 ms.
  std::uint64_t now = NowNs();
  // Rounded up, so that a wait never ends a fraction of a millisecond early.
  return now >= endNs_ ? 0 : static_cast<DWORD>((endNs_ - now + kNsPerMs - 1) / kNsPerMs);
}

int Deadline::PollMs() const {
  if (infinite_) return -1;
  DWORD ms = RemainingMs();
  // A larger value would turn negative as an int, which poll takes as no time-out.
  return ms > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

timespec Deadline::Absolute() const {
  timespec at{};
  at.tv_sec = static_cast<time_t>(endNs_ / kNsPerSecond);
  at.tv_nsec = static_cast<long>(endNs_ % kNsPerSecond);
  return at;
}

int PollUntil(int fd, short events, const Deadline& deadline) {
  pollfd p{fd, events, 0};
  int n;
  do {
    // Recomputed on each retry, so signals do not lengthen the wait.
    n = ::poll(&p, 1, deadline.PollMs());
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

}  // namespace plat::detail
