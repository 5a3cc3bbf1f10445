/*
 * Tells whether a modification time is under one second old by the system clock; future times
 * count too.
 */
#include "FileStamp.h"

namespace plat::fs_detail {

namespace {

constexpr long long kRacyNs = 1'000'000'000;

long long Ns(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

}  // namespace

bool ChangedJustNow(const timespec& modified) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now) - Ns(modified) < kRacyNs;
}

}  // namespace plat::fs_detail
