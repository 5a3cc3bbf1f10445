#pragma once

#include <string>
#include <vector>

#include "Cache/Transfer/ServiceUrlGate.h"
#include "Cache/Transfer/ThumbnailRecords.h"
#include "mfcctrl/Draw/CPendingThumbs.h"

// The account logos a paint found missing, waiting to be handed to the cache's thumbnail
// download. A logo is fetched only from the service's HTTPS host (the gate) and stored
// under the account's catalogue id, which must be a safe file name (IsSafeThumbnailId):
// nothing of the address or the account's name ever names the file. Requests that fail
// either rule are refused and counted; an id already waiting is not added twice, and one
// asked for before is asked for again only after a growing wait (CPendingThumbs), so a logo
// that never comes is not fetched at every paint. GUI thread only; the clock outlives it.
class LogoRequests {
 public:
  LogoRequests(ServiceUrlGate gate, plat::Clock& clock) : gate_(std::move(gate)), asked_(clock) {}

  // False when the request is refused, already waits or was asked for too recently.
  bool Add(const std::wstring& catalogId, const std::wstring& url);
  // The logo is there: losing it later asks again at once.
  void Arrived(const std::wstring& catalogId) { asked_.Done(catalogId); }
  bool Empty() const { return waiting_.empty(); }
  // Hands the waiting requests over and empties the list.
  std::vector<ThumbRequest> Take();
  int Refused() const { return refused_; }

 private:
  ServiceUrlGate gate_;
  CPendingThumbs asked_;
  std::vector<ThumbRequest> waiting_;
  int refused_ = 0;
};
