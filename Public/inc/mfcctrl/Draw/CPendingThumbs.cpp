/*
 * Limits how often the same thumbnail is asked for.
 */
#include "mfcctrl/Draw/CPendingThumbs.h"

#include <algorithm>

bool CPendingThumbs::TryRequest(const std::wstring& id) {
  const std::uint64_t now = clock_.TickCount64();
  Request& request = pending_[id];
  if (request.count > 0 && now < request.retryTick) return false;
  // Counted before this request: 0 waits 5 s by default, 1 waits 10 s.
  const int doublings = std::min(request.count, 16);
  request.retryTick = now + std::min(firstWaitMs_ << doublings, kLongestWaitMs);
  ++request.count;
  return true;
}
