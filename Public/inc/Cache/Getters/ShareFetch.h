#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Db/CSharerTable.h"
#include "Cache/Getters/CShareListGetter.h"
#include "Cache/Getters/ListingResultSet.h"
#include "server/src/share/ShareRecords.h"

class IShareListService;

// The shared state of a CShareListGetter's share list: the result set, the sharer rows and
// the number of the current fetch. `lock` guards everything here; the service and the clock
// are set before a fetch and read by its requests.
struct CShareListGetter::ShareFetch {
  std::timed_mutex lock;
  ListingResultSet set;
  std::vector<SharerRecord> sharers;  // rows of the current fetch not yet merged
  std::int32_t number = 0;            // the current fetch; a request of another is stale
  std::int32_t total = 0;             // entries taken in the current fetch
  bool sent = false;                  // the current fetch lists the shares sent
  IShareListService* service = nullptr;
  plat::Clock* clock = nullptr;
  std::shared_ptr<plat::Event> wake;  // set by AddItems

  // The lock within 5 ms, or an unlocked guard.
  std::unique_lock<std::timed_mutex> TryLock();
  // Under the lock: the items join the set as its shares (see AddShares); wakes the cache.
  void AddItems(CacheItemList& folders, CacheItemList& files, bool complete, bool error);
  // Under the lock: one page's entries as items and sharer rows; true when the list ended.
  // Only received shares are ever unread: a sent one waiting for its members is not new.
  bool TakePage(const tagGetShareListRsp& page, const std::wstring& account);

  static bool Start(const std::shared_ptr<ShareFetch>& self, bool sent, const std::wstring& account,
                    const std::wstring& folderId, const std::wstring& namePath);
};

// Whether the entry is unread for the account: its membership's read state (the first
// member's when the account has none) is "2".
bool IsUnreadShare(const tagDetailShareRspInfo& entry, const std::wstring& account);
