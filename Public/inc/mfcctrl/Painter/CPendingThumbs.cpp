/*
 * Grants an id's first request at once and later ones after a wait doubling per grant, capped at
 * eight doublings and kLongestWaitMs.
 */
#include "mfcctrl/Painter/CPendingThumbs.h"

#include <algorithm>

bool CPendingThumbs::TryRequest(const std::wstring& id) {
  const std::uint64_t now = clock_.TickCount64();
  Request& request = pending_[id];
  if (request.count > 0 && now < request.retryTick) return false;
  const int doublings = std::min(request.count, 8);
  request.retryTick = now + std::min(kFirstWaitMs << doublings, kLongestWaitMs);
  ++request.count;
  return true;
}
