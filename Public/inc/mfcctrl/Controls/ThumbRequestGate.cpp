/*
 * Spaces repeated requests for one id by a wait kept per id.
 */
#include "mfcctrl/Controls/ThumbRequestGate.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kFirstWaitMs = 30 * 1000;
constexpr std::uint64_t kLongestWaitMs = 10 * 60 * 1000;

}  // namespace

bool ThumbRequestGate::Allow(const std::wstring& id) {
  const std::uint64_t now = clock_.TickCount64();
  Asked& asked = asked_[id];
  if (asked.count > 0 && now < asked.retryTick) return false;
  // Capping the doublings bounds the shift; waits run 30, 60, 120, 240, 480, then 600 s.
  const int doublings = std::min(asked.count, 5);
  asked.retryTick = now + std::min(kFirstWaitMs << doublings, kLongestWaitMs);
  ++asked.count;
  return true;
}
