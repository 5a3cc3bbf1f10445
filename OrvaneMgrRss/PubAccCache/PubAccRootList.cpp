// The root of the public-account cache: the account list read from PubAccInfo, fetched,
// merged into PubAcc.db and published to the view by tab.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "Log/Log.h"
#include "PubAccCache/CPubAccCacheManager.h"
#include "plat/msg/Window.h"

namespace {

constexpr const wchar_t* kRootListFn = L"CPubAccCacheManager::ReadSDKFiles";
constexpr std::int64_t kRootStampOffset = 1000;
constexpr std::int32_t kLogoDone = 1;

bool ListedFieldsDiffer(const CachePubAccItem& fresh, const CachePubAccItem& stored) {
  return fresh.Name != stored.Name || fresh.Desc != stored.Desc || fresh.ThumbURL != stored.ThumbURL ||
         fresh.TwoDimCode != stored.TwoDimCode || fresh.ReadStatus != stored.ReadStatus;
}

void SortBySortType(PubAccList& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->SortType < b->SortType; });
}

// The account as a folder row under the root, so that its folders can be browsed.
std::unique_ptr<CacheFolder> FolderRowOf(const CachePubAccItem& account) {
  auto row = std::make_unique<CacheFolder>();
  CacheFolder& f = *row;
  f.Id = account.Id;
  f.Name = account.Name;
  f.ParentId = CCacheManager::kRootId;
  f.Path = account.Path;
  f.NamePath = account.Name;
  return row;
}

}  // namespace

// What a merge writes: accounts of the new list inserted or updated, ids deleted.
struct CPubAccCacheManager::MergeLists {
  std::vector<const CachePubAccItem*> inserted;
  std::vector<const CachePubAccItem*> updated;
  std::vector<std::wstring> deleted;
  std::vector<std::wstring> deletedAccounts;  // their public account ids
};

void CPubAccCacheManager::ReadDatabase(FolderPathEntry& cur) {
  if (!AtRoot(cur)) return CCacheManager::ReadDatabase(cur);
  if (request.mode != kRequestFolder) return;
  const int tab = tab_.load();
  if (cur.dbRead == 1 && tab == lastTab_) return;
  cur.dbRead = 1;
  lastTab_ = tab;
  bool empty = false;
  {
    std::lock_guard guard(accountLock_);
    empty = accounts_.empty();
  }
  if (empty) LoadStoredAccounts();
  {
    std::lock_guard guard(accountLock_);
    empty = accounts_.empty();
  }
  if (!empty || fetchedOnce_) Publish(0);
}

void CPubAccCacheManager::LoadStoredAccounts() {
  CacheItemList rows;
  database->PubAccs().ReadPubAccs(rows);
  PubAccList stored;
  for (CacheItemPtr& row : rows) {
    if (row->IsFile == kCacheItemPubAcc) stored.emplace_back(static_cast<CachePubAccItem*>(row.release()));
  }
  SortBySortType(stored);
  {
    std::lock_guard guard(accountLock_);
    accounts_.swap(stored);
  }
  CountUnread();
}

void CPubAccCacheManager::RequestFolderListing(FolderPathEntry& cur) {
  if (!AtRoot(cur)) return CCacheManager::RequestFolderListing(cur);
  if (request.mode != kRequestFolder) return;
  if (refreshFlag.load(std::memory_order_acquire) == 0 && cur.listRequested == 1) return;
  refreshFlag.store(0, std::memory_order_release);
  cur.listRequested = 1;
  cur.queryTime = createdTime + kRootStampOffset;
  if (curFolderItem) curFolderItem->QueryTime = createdTime + kRootStampOffset;
  if (listGetter->GetList(account)) flagsSinceFetch_.clear();
}

// A failed fetch merges nothing: what it brought may be any part of the list, and the
// accounts it misses would be deleted with their folders.
void CPubAccCacheManager::ReadSDKFiles(FolderPathEntry& cur) {
  if (!AtRoot(cur)) return CCacheManager::ReadSDKFiles(cur);
  PubAccList fetched;
  bool error = false;
  if (!listGetter->Ready() || !listGetter->TakeResults(fetched, error)) return;
  fetchedOnce_ = true;
  if (error) {
    MGR_LOG(CLog::kWarn, kRootListFn, L"[PubAcc] the account list could not be fetched; the stored list stays");
    return Publish(1);
  }
  MergeFetched(std::move(fetched));
}

void CPubAccCacheManager::MergeFetched(PubAccList fetched) {
  MergeLists lists;
  {
    std::lock_guard guard(accountLock_);
    std::unordered_map<std::wstring, const CachePubAccItem*> old;
    for (const std::unique_ptr<CachePubAccItem>& item : accounts_) old.emplace(item->Id, item.get());
    for (std::unique_ptr<CachePubAccItem>& item : fetched) {
      auto known = old.find(item->Id);
      if (known == old.end()) {
        lists.inserted.push_back(item.get());
        continue;
      }
      const CachePubAccItem& stored = *known->second;
      item->Pending = stored.Pending;
      item->Thumbnail = stored.Thumbnail;
      item->SortType = stored.SortType;
      if (ListedFieldsDiffer(*item, stored)) lists.updated.push_back(item.get());
      old.erase(known);
    }
    for (const auto& [id, item] : old) {
      lists.deleted.push_back(id);
      lists.deletedAccounts.push_back(item->PubAccount);
    }
    SortBySortType(fetched);
    accounts_.swap(fetched);  // the old items leave with `fetched`
  }
  // The fetch may have been answered before subscriptions that ended while it ran.
  for (const auto& [pubAccount, flag] : flagsSinceFetch_) {
    const short subFlag = flag != 0 ? 1 : 0;
    ChangeAccount([&](const CachePubAccItem& a) { return a.PubAccount == pubAccount; },
                  [&](CachePubAccItem& a) { a.SubFlag = subFlag; });
  }
  flagsSinceFetch_.clear();
  WriteMerge(lists);
  Publish(1);
  CountUnread();
  for (const std::wstring& pubAccount : lists.deletedAccounts) {
    PostAccountGone(pubAccount, 0);
    PostAccountGone(pubAccount, 1);
  }
}

// Cache thread: the merged items are read without the account lock, which only the cache
// thread's writes need.
void CPubAccCacheManager::WriteMerge(const MergeLists& lists) {
  CSqliteManager& db = database->Connection();
  std::vector<std::wstring> gone;
  db.BeginTransaction();
  for (const CachePubAccItem* item : lists.inserted) {
    if (!database->PubAccs().InsertPubAcc(*item)) database->PubAccs().UpdatePubAcc(*item);
    database->Folders().InsertCatalog(*FolderRowOf(*item));
  }
  for (const CachePubAccItem* item : lists.updated) {
    if (database->PubAccs().UpdatePubAcc(*item)) RenameAccountFolder(*item);
  }
  for (const std::wstring& id : lists.deleted) {
    if (database->PubAccs().DeletePubAcc(id)) gone.push_back(id);
  }
  db.CommitTransaction();
  if (!gone.empty()) database->AddDeleteIds(gone);
}

// Cache thread. The name paths below follow unless another account still has the old name
// (the name paths do not tell the two accounts' folders apart).
void CPubAccCacheManager::RenameAccountFolder(const CachePubAccItem& renamed) {
  std::unique_ptr<CacheFolder> row;
  if (!LoadFolderRow(renamed.Id, row) || row->Name == renamed.Name) return;
  const std::wstring oldNamePath = row->NamePath;
  bool shared = false;
  {
    std::lock_guard guard(accountLock_);
    shared = std::any_of(accounts_.begin(), accounts_.end(), [&](const auto& a) { return a->Name == oldNamePath; });
  }
  row->Name = renamed.Name;
  if (shared || oldNamePath.empty()) row->NamePath = renamed.Name;
  if (!database->Folders().UpdateCatalog(*row) || shared || oldNamePath.empty()) return;
  database->Folders().RewriteDescendantPaths({}, {}, oldNamePath, renamed.Name);
}

bool CPubAccCacheManager::ReloadCurFolder() {
  if (path.size() != 2) return CCacheManager::ReloadCurFolder();
  FolderPathEntry& cur = GetCurFolder();
  std::unique_ptr<CacheFolder> shown;
  {
    std::lock_guard guard(viewLock);
    shown.swap(curFolderItem);
  }
  if (shown) database->UpdateRow(shown.get());
  shown.reset();
  std::unique_ptr<CacheFolder> row;
  if (!LoadFolderRow(cur.Id, row)) return false;
  cur.Name = row->Name;
  cur.Path = row->Path;
  std::lock_guard guard(viewLock);
  curFolderItem.swap(row);
  return true;
}

void CPubAccCacheManager::Publish(int keep) {
  if (path.size() != 1 || !plat::IsWindow(viewWnd)) return;
  NotifyView(CacheChangeInfo::kAboutToChange, kRootId, cacheType, 0, 0);
  RebuildRootList();
  NotifyView(CacheChangeInfo::kChanged, kRootId, cacheType, keep, 1);
}

// Under the account lock: copies of the accounts the tab shows, in order; the display mode.
int CPubAccCacheManager::PickShown(PubAccList& shown) const {
  auto add = [&](auto keep) {
    for (const std::unique_ptr<CachePubAccItem>& item : accounts_) {
      if (keep(*item)) shown.push_back(item->CopyAccount());
    }
  };
  if (tab_.load() == kMineTab) {
    add([](const CachePubAccItem& a) { return a.ShareLev == 1; });
    add([](const CachePubAccItem& a) { return a.ShareLev != 1 && a.SubFlag == 1; });
    return kModeSubscribed;
  }
  const bool anySubscribed =
      std::any_of(accounts_.begin(), accounts_.end(), [](const auto& a) { return a->ShareLev != 1 && a->SubFlag == 1; });
  if (!anySubscribed && !more_.load()) {
    add([&](const CachePubAccItem& a) { return a.RecommFlag == 1 && a.SubFlag != 1 && shown.size() < kRecommendedShown; });
    if (!shown.empty()) return kModeRecommended;
  }
  add([](const CachePubAccItem& a) { return a.SubFlag != 1; });
  return kModeUnsubscribed;
}

void CPubAccCacheManager::RebuildRootList() {
  PubAccList shown;
  {
    std::lock_guard guard(accountLock_);
    displayMode_.store(PickShown(shown));
  }
  std::vector<const CacheItem*> items;
  for (const std::unique_ptr<CachePubAccItem>& item : shown) items.push_back(item.get());
  CacheItemList old;
  {
    std::lock_guard guard(viewLock);
    folderGetter->ClearDisplay();
    old = folderGetter->TakeItems();
    folderGetter->AppendItems(items);
  }
  ReleaseItems(old);
}

void CPubAccCacheManager::FolderSort() {
  if (path.size() != 1) CCacheManager::FolderSort();
}

// Logos finished downloading mark their accounts (low half of Thumbnail) while the root's
// accounts are shown; elsewhere thumbnails are the base's.
void CPubAccCacheManager::SaveThumbState() {
  bool accountsShown = false;
  {
    std::lock_guard guard(viewLock);
    const std::vector<CacheItem*>& shown = folderGetter->DisplayList();
    accountsShown = !shown.empty() && shown.front()->IsFile == kCacheItemPubAcc;
  }
  if (!accountsShown) return CCacheManager::SaveThumbState();
  std::vector<std::wstring> ids;
  if (!thumbnails->TakeFinishedIds(ids)) return;
  std::vector<std::unique_ptr<CachePubAccItem>> marked;
  for (const std::wstring& id : ids) {
    auto changed = ChangeAccount([&](const CachePubAccItem& a) { return a.Id == id; },
                                 [](CachePubAccItem& a) { a.Thumbnail = (a.Thumbnail & ~0xFFFF) | kLogoDone; });
    if (changed) marked.push_back(std::move(changed));
  }
  if (marked.empty()) return;
  CSqliteManager& db = database->Connection();
  db.BeginTransaction();
  for (const auto& item : marked) database->PubAccs().SetThumbnail(item->Id, item->Thumbnail);
  db.CommitTransaction();
}

std::unique_ptr<CachePubAccItem> CPubAccCacheManager::ChangeAccount(
    const std::function<bool(const CachePubAccItem&)>& match, const std::function<void(CachePubAccItem&)>& change) {
  std::unique_ptr<CachePubAccItem> changed;
  {
    std::lock_guard guard(accountLock_);
    auto found = std::find_if(accounts_.begin(), accounts_.end(), [&](const auto& a) { return match(*a); });
    if (found == accounts_.end()) return nullptr;
    change(**found);
    changed = (*found)->CopyAccount();
  }
  std::lock_guard guard(viewLock);
  if (auto* shown = dynamic_cast<CachePubAccItem*>(folderGetter->FindItem(changed->Id))) change(*shown);
  return changed;
}
