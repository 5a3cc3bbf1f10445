#pragma once

#include "Cache/CacheItem.h"
#include "Cache/Getters/CDiskGetter.h"
#include "Cache/Getters/ListingResultSet.h"

// The listing getter with a second result set for received shares and their sharers. Only
// the share plug-in's copy fills that set (from the service's share list); here it starts
// and stays empty and complete, named "收到的共享".
//
// Threads: as CDiskGetter; the second set is guarded by the same lock.
class CShareListGetter : public CDiskGetter {
 public:
  CShareListGetter();

  // As FetchItems, for the received-shares set: waits at most 5 ms for the lock (false,
  // nothing done, when busy), moves up to 501 folders and files, reports done and error.
  bool FetchShareItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error);

 private:
  ListingResultSet shareSet_;
};
