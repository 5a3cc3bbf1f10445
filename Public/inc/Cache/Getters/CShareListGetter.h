#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Db/CSharerTable.h"
#include "Cache/Getters/CDiskGetter.h"
#include "plat/Clock.h"

class IShareListService;

// The listing getter with a second result set for the shares of a share cache, which the
// cache thread takes in place of a listing in a virtual folder (the root of the shares).
// The share plug-in fills it from the service's share list (RequestShareList); in the
// file-manager plug-in it starts and stays empty and complete, named "收到的共享".
//
// The share list is asked for in pages of 100 entries; a failed page is sent again after
// 500 ms on the clock, at most 10 times in one fetch, and then the fetch ends with the
// error flag, keeping the items of the pages before. Each entry becomes a shared folder or
// file and a sharer row (one per object id, the later entry's values winning).
//
// Threads: RequestShareList, FetchShareItems and MergeSharers on the cache thread, the
// pages on the service library's threads. The share set has a lock of its own, which the
// service is never called under. A reply of an older fetch, or one that arrives after the
// getter went, only frees its request (the request keeps the shared state alive, never the
// getter); the service and the clock must outlive every request in flight.
class CShareListGetter : public CDiskGetter {
 public:
  static constexpr int kPageSize = 100;
  static constexpr int kMaxFailures = 10;
  static constexpr plat::DWORD kRetryMs = 500;

  CShareListGetter();
  ~CShareListGetter() override;

  // The calls and the clock of the share-list fetch (the service library's and the system
  // clock unless set); before the first RequestShareList.
  void SetShareService(IShareListService& service, plat::Clock& clock);
  void SetWake(std::shared_ptr<plat::Event> wake) override;

  // A new list of shares for the folder replaces what was left of the previous one.
  void BeginShares(const std::wstring& folderId);
  // Adds shares to the list as a listing page does: each gets ParentId = the folder, a
  // folder the NamePath "收到的共享\" + its Name, a file "收到的共享". complete: the list has
  // ended; error: it ended failing. The lists are emptied.
  void AddShares(CacheItemList& folders, CacheItemList& files, bool complete, bool error);
  // Whether shares or the end of the list of that folder wait to be fetched.
  bool HasShareResultsFor(const std::wstring& folderId) const;

  // Starts a fetch of the account's sent (or received) shares as the shares of folderId,
  // named namePath; the replies of a fetch before it are dropped from now on. False when
  // the first page could not be sent (the fetch has then ended with the error flag).
  bool RequestShareList(bool sent, const std::wstring& folderId, const std::wstring& namePath);

  // As FetchItems, for the shares: waits at most 5 ms for the lock (false, nothing done,
  // when busy), moves up to 501 folders and files, reports done and error.
  bool FetchShareItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error);

  // Hands the sharer rows of the fetch to the cache: a row whose object id the cache holds
  // already is dropped (the cache's row wins), the others are appended to rows and inserted
  // into table (when given). False, nothing done, when the lock stayed busy for 5 ms.
  bool MergeSharers(std::vector<SharerRecord>& rows, CSharerTable* table);

  struct ShareFetch;

 private:
  std::shared_ptr<ShareFetch> fetch_;
};
