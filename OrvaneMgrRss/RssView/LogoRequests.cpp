/*
 * Queues missing logos in the order they were asked for, until Take hands over the whole batch.
 */
#include "RssView/LogoRequests.h"

#include <algorithm>

#include "Cache/Transfer/ThumbnailNames.h"

bool LogoRequests::Add(const std::wstring& catalogId, const std::wstring& url) {
  if (!IsSafeThumbnailId(catalogId) || !gate_.Allows(url)) {
    ++refused_;
    return false;
  }
  const bool waiting = std::any_of(waiting_.begin(), waiting_.end(),
                                   [&](const ThumbRequest& request) { return request.itemId == catalogId; });
  // The waiting test comes first, so a repeat for a queued id never reaches TryRequest.
  if (waiting || !asked_.TryRequest(catalogId)) return false;
  waiting_.push_back({catalogId, url});
  return true;
}

std::vector<ThumbRequest> LogoRequests::Take() { return std::exchange(waiting_, {}); }
