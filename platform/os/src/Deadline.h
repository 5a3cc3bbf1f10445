#pragma once

#include <cstdint>
#include <ctime>

#include "plat/WinTypes.h"

namespace plat::detail {

// A point on CLOCK_MONOTONIC a time-out in milliseconds away; INFINITE never comes.
class Deadline {
 public:
  explicit Deadline(DWORD ms);

  bool Infinite() const { return infinite_; }
  bool Expired() const;
  DWORD RemainingMs() const;      // INFINITE when infinite
  int PollMs() const;             // for poll(): -1 when infinite
  timespec Absolute() const;      // CLOCK_MONOTONIC; only meaningful when not infinite

 private:
  static std::uint64_t NowNs();

  bool infinite_;
  std::uint64_t endNs_;
};

// Polls one descriptor for events until the deadline, riding out EINTR: 1 when ready,
// 0 when the time ran out, -1 on an error.
int PollUntil(int fd, short events, const Deadline& deadline);

}  // namespace plat::detail
