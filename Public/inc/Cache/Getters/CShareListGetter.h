#pragma once

#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Getters/CDiskGetter.h"
#include "Cache/Getters/ListingResultSet.h"

// The listing getter with a second result set for the shares of a share cache, which the
// cache thread takes in place of a listing in a virtual folder (the root of the shares).
// The share plug-in fills it from the service's share list; in the file-manager plug-in it
// starts and stays empty and complete, named "收到的共享".
//
// Threads: as CDiskGetter; the second set is guarded by the same lock.
class CShareListGetter : public CDiskGetter {
 public:
  CShareListGetter();

  // A new list of shares for the folder replaces what was left of the previous one.
  void BeginShares(const std::wstring& folderId);
  // Adds shares to the list as a listing page does: each gets ParentId = the folder, a
  // folder the NamePath "收到的共享\" + its Name, a file "收到的共享". complete: the list has
  // ended; error: it ended failing. The lists are emptied.
  void AddShares(CacheItemList& folders, CacheItemList& files, bool complete, bool error);
  // Whether shares or the end of the list of that folder wait to be fetched.
  bool HasShareResultsFor(const std::wstring& folderId) const;

  // As FetchItems, for the shares: waits at most 5 ms for the lock (false, nothing done,
  // when busy), moves up to 501 folders and files, reports done and error.
  bool FetchShareItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error);

 private:
  ListingResultSet shareSet_;
};
