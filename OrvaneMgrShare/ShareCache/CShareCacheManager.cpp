/*
 * Turns the base cache's folder browsing into browsing of received or sent shares, with cacheType
 * choosing directory, database and behaviour. At the root, StartVirtualListing requests the share
 * list in place of a folder listing; RowsReadHook then deals with rows read from the database and
 * ListingTakenHook with a fetched listing. Both bring the sharer rows up to date, name them from
 * the contacts, link them to the shown items and post the unread count, in that order. The sharer
 * rows are shared between threads under sharerLock_, which is let go before the display changes.
 */
#include "ShareCache/CShareCacheManager.h"

#include <algorithm>

#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/PendingTasks.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "ShareCache/ShareCacheMessages.h"
#include "ShareTasks/CLeaveShare.h"
#include "Database/AccountFolder.h"
#include "Untils/Untils.h"

CShareCacheManager& CShareCacheManager::GetReceivedCache() {
  static CShareCacheManager cache(kReceivedSharesCache);
  return cache;
}

CShareCacheManager& CShareCacheManager::GetSentCache() {
  static CShareCacheManager cache(kSentSharesCache);
  return cache;
}

CShareCacheManager::CShareCacheManager(int type, IShareListService& service, CContactInfo& contacts,
                                       plat::Clock& clockRef)
    : CCacheManager(type, clockRef, type == kReceivedSharesCache ? CUpDownloadSetter::GetInstance() : nullptr),
      service_(service),
      contacts_(contacts) {
  listGetter->SetShareService(service, clockRef);
}

// The cache is closed and its worker stopped here, not left to the base destructor, because that
// runs after this class's lists, locks and sharer rows are gone. The pending lists are given up
// last, once the worker has been told to stop.
CShareCacheManager::~CShareCacheManager() {
  CloseCache();
  utils->Stop(CCacheUtils::kStopWaitMs);
  AbandonTasks(taskListLock_, pendingLeaves_);
  AbandonTasks(taskListLock_, pendingCancels_);
}

std::wstring CShareCacheManager::ShareDir() const {
  std::wstring data;
  // An unusable account name or a missing data directory gives an empty string. GetDbPath and
  // GetThumbDir test for it and stay empty too, so no path is built from a bare file name.
  if (!accountfolder::IsSafeName(account) || !Untils::GetUserDocDir(data)) return {};
  return data + L"/" + account + (cacheType == kSentSharesCache ? L"/MyShare" : L"/Share");
}

std::wstring CShareCacheManager::GetDbPath() {
  const std::wstring dir = ShareDir();
  if (dir.empty()) return dir;
  return dir + (cacheType == kSentSharesCache ? L"/MyShare.db" : L"/Share.db");
}

std::wstring CShareCacheManager::GetThumbDir() {
  const std::wstring dir = ShareDir();
  return dir.empty() ? dir : dir + L"/ThumbFile/";
}

bool CShareCacheManager::AtShareRoot(const FolderPathEntry& cur) const {
  // Both tests are needed: the path must be one level deep and that level must be the root id.
  return path.size() == 1 && cur.Id == kRootId;
}

bool CShareCacheManager::StartVirtualListing(const FolderPathEntry& cur) {
  if (!AtShareRoot(cur)) return false;
  listGetter->RequestShareList(cacheType == kSentSharesCache, cur.Id, cur.Name);
  return true;
}

bool CShareCacheManager::TakesRequest(const FolderRequest& latest) const {
  return cacheType != kSentSharesCache || latest.text == kRootId;
}

void CShareCacheManager::RowsReadHook(const FolderPathEntry& cur) {
  if (!AtShareRoot(cur)) return;
  LoadSharers();
  // Names are resolved before linking because LinkSharerRows works from a copy of sharers_ taken
  // at that moment; linked earlier, the list would sort by the old names.
  ResolveSharerNames();
  LinkSharerRows();
  PostUnreadCount(cur.Id);
}

void CShareCacheManager::ListingTakenHook(const FolderPathEntry& cur) {
  if (!AtShareRoot(cur)) return;
  {
    std::lock_guard guard(sharerLock_);
    listGetter->MergeSharers(sharers_, &database->Sharers());
  }
  ResolveSharerNames();
  LinkSharerRows();
  PostUnreadCount(cur.Id);
}

void CShareCacheManager::LinkSharerRows() {
  if (cacheType != kReceivedSharesCache || path.size() != 1 || path.front().Id != kRootId) return;
  std::vector<SharerRecord> rows;
  {
    std::lock_guard guard(sharerLock_);
    // Works on a copy so that sharerLock_ is free again before ChangeDisplay runs.
    rows = sharers_;
  }
  ChangeDisplay([&] {
    folderGetter->LinkSharers(rows);
    folderGetter->Sort();
  });
}

// Rows in memory win over those read.
void CShareCacheManager::LoadSharers() {
  std::vector<SharerRecord> stored;
  database->Sharers().ReadSharers(stored);
  std::lock_guard guard(sharerLock_);
  for (SharerRecord& row : stored) {
    // FolderId is the key: a stored row whose id is already present is dropped, so repeated reads
    // add no duplicates.
    const bool known = std::any_of(sharers_.begin(), sharers_.end(),
                                   [&](const SharerRecord& r) { return r.FolderId == row.FolderId; });
    if (!known) sharers_.push_back(std::move(row));
  }
}

void CShareCacheManager::ResolveSharerNames() {
  std::vector<SharerRecord> named;
  {
    std::lock_guard guard(sharerLock_);
    for (SharerRecord& row : sharers_) {
      std::wstring name;
      // A row whose Name equals its Number counts as unnamed. Once it has a contact name it is
      // skipped here, and before the contacts are complete Lookup fails and the row stays as it
      // is.
      if (row.Name != row.Number || !contacts_.Lookup(row.Number, name)) continue;
      row.Name = name;
      // Changed rows are copied out so that the database is written after the lock is released.
      named.push_back(row);
    }
  }
  for (const SharerRecord& row : named) database->Sharers().UpdateSharer(row);
}

bool CShareCacheManager::FindSharer(const std::wstring& folderId, SharerRecord& row) const {
  std::lock_guard guard(sharerLock_);
  auto found = std::find_if(sharers_.begin(), sharers_.end(), [&](const SharerRecord& r) { return r.FolderId == folderId; });
  if (found == sharers_.end()) return false;
  row = *found;
  return true;
}

// A failed count counts 0; a first count of 0 posts nothing.
void CShareCacheManager::PostUnreadCount(const std::wstring& parentId) {
  int count = 0;
  database->Folders().CountCatalogsByRead(parentId, 1, count);
  database->Files().CountFilesByRead(parentId, 1, count);
  if (count == lastNewCount_) return;
  lastNewCount_ = count;
  // The count goes into the high 16 bits and the cache type into the low 16: 3 unread in cache
  // type 1 gives 0x00030001.
  const auto wParam = static_cast<plat::WPARAM>((static_cast<unsigned>(count & 0xFFFF) << 16) | (cacheType & 0xFFFF));
  PostIfWindow(viewWnd, WM_SHARE_NEW_COUNT, wParam, 0);
}

// Opening an unread share right under the root marks it read, once.
void CShareCacheManager::EnterFolderHook() {
  // A path of two levels means the open folder lies directly under the root. Clearing BeRead first
  // makes the next entry return here, and ApplyReadMarks would not find this item itself, as it
  // searches shown items at root level alone.
  if (cacheType != kReceivedSharesCache || path.size() != 2 || !curFolderItem || curFolderItem->BeRead != 1) return;
  curFolderItem->BeRead = 0;
  ApplyReadMarks({}, {curFolderItem->Id});
}
