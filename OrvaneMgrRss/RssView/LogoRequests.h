#pragma once

#include <string>
#include <vector>

#include "Cache/Transfer/ServiceUrlGate.h"
#include "Cache/Transfer/ThumbnailRecords.h"

// The account logos a paint found missing, waiting to be handed to the cache's thumbnail
// download. A logo is fetched only from the service's HTTPS host (the gate) and stored
// under the account's catalogue id, which must be a safe file name (IsSafeThumbnailId):
// nothing of the address or the account's name ever names the file. Requests that fail
// either rule are refused and counted; an id already waiting is not added twice.
// GUI thread only.
class LogoRequests {
 public:
  explicit LogoRequests(ServiceUrlGate gate) : gate_(std::move(gate)) {}

  // False when the request is refused (or already waits).
  bool Add(const std::wstring& catalogId, const std::wstring& url);
  bool Empty() const { return waiting_.empty(); }
  // Hands the waiting requests over and empties the list.
  std::vector<ThumbRequest> Take();
  int Refused() const { return refused_; }

 private:
  ServiceUrlGate gate_;
  std::vector<ThumbRequest> waiting_;
  int refused_ = 0;
};
