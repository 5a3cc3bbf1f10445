// The main cycle of the cache thread: the applied request, the current folder's rows from
// Cache.db, the server listing and its merge, sorting and the request's close.
#include <mutex>

#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/CCalTime.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "Cache/Transfer/TransferEntryMerge.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr const wchar_t* kTempIdPrefix = L"VID_";
constexpr plat::DWORD kStepLogMs = 1000;
constexpr plat::DWORD kPageLogMs = 5000;
constexpr plat::DWORD kPageStepLogMs = 2000;

bool IsTempId(const std::wstring& id) { return id.starts_with(kTempIdPrefix); }

// Decides whether a listed record with a known Id brings anything new. Fields outside this list do
// not make an item count as changed.
bool SameListedState(const CacheItem& item, const CacheItem& record) {
  return item.Name == record.Name && item.UpdateTime == record.UpdateTime && item.BeRead == record.BeRead &&
         item.Etage == record.Etage && item.ShareType == record.ShareType;
}

bool AnyTransferChange(bool changed, const TransferMergeLists& lists) {
  return changed || lists.added || !lists.removeIds.empty() || !lists.renames.empty();
}

bool ThumbnailChanged(const CacheItem& item, const CacheItem& record) {
  // For a folder the cast gives null, so the answer is false.
  const auto* file = dynamic_cast<const CacheFile*>(&item);
  const auto* fresh = dynamic_cast<const CacheFile*>(&record);
  return file != nullptr && fresh != nullptr && file->ThumbnailUrl != fresh->ThumbnailUrl;
}

}  // namespace

// One pass of the cycle. The request is applied first, then stored rows are read before the server
// listing is asked for and merged, so that the listing has items to be matched against. Sorting
// follows the merge.
void CCacheManager::CacheThreadMain() {
  enteredFolder = false;
  if (CheckEnterFolder()) EnterNewFolder();
  // Taken after a possible folder switch, so that the steps below work on the new folder.
  FolderPathEntry& cur = GetCurFolder();
  Timed(L"ReadDatabase", kStepLogMs, [&] { ReadDatabase(cur); });
  CheckSearchRequest(cur);
  Timed(L"DownloadFile", kStepLogMs, [&] { RequestFolderListing(cur); });
  Timed(L"ReadSDKFiles", kPageLogMs, [&] { ReadSDKFiles(cur); });
  Timed(L"ReadOutLink", kStepLogMs, [&] { ReadOutLink(); });
  Timed(L"FolderSort", kStepLogMs, [&] { FolderSort(); });
  Timed(L"SheckRefresh", kStepLogMs, [&] {
    // In folder mode RequestFolderListing has lowered the flag earlier in this pass, so one found
    // raised here is a newer refresh. The flag stays up, and the next pass reads the rows again
    // and starts a new listing.
    if (refreshFlag.load(std::memory_order_acquire) == 0) return;
    cur.dbRead = 0;
    cur.listRequested = 0;
  });
  Timed(L"CheckTaskState", kStepLogMs, [&] { CheckTaskState(); });
  Timed(L"SetShareState", kStepLogMs, [&] { SetShareState(); });
  if (enteredFolder) Timed(L"EnterFolder", kStepLogMs, [&] { EnterFolderHook(); });
  if (cacheType == 0) RunScanner();
  // Last, so that the request counts as done only after its steps have run.
  CloseRequest();
}

// A step that takes longer than thresholdMs leaves a line on its duration in the log.
void CCacheManager::Timed(const wchar_t* label, plat::DWORD thresholdMs, const std::function<void()>& step) {
  CCalTime timer(label, thresholdMs, clock);
  step();
}

void CCacheManager::EnterNewFolder() {
  newRowCount = 0;
  folderGetter->SetApplied(request);
  SaveThumbState();
  ServeBigThumbState();
  // The view is told before its items are taken away.
  NotifyView(CacheChangeInfo::kAboutToChange, kRootId, cacheType, 0, 0);
  CacheItemList old;
  {
    // Display list and items are emptied under one lock, so no reader finds a display entry whose
    // item is gone. The items themselves are released after the lock.
    std::lock_guard guard(viewLock);
    folderGetter->ClearDisplay();
    old = folderGetter->TakeItems();
  }
  ReleaseItems(old);
  ReloadCurFolder();
  enteredFolder = true;
}

std::wstring CCacheManager::NotifyId(int style) const {
  // A search is identified by its keyword, a folder by the last entry of the path, and an empty
  // path stands for the root.
  if (style == CacheChangeInfo::kStyleSearch) return request.text2;
  return path.empty() ? std::wstring(kRootId) : path.back().Id;
}

int CCacheManager::ShownStyle(std::wstring& id) {
  // Style and id are read under one lock, so that they belong together.
  std::lock_guard guard(viewLock);
  const int style = GetViewStyle();
  id = NotifyId(style);
  return style;
}

// With request 7 applied and 8 as the latest, this is true and the results of 7 are out of date.
bool CCacheManager::NewerRequestWaits() { return folderGetter->LatestRequest().counter != request.counter; }

void CCacheManager::CloseRequest() {
  // Only the applied counter is marked, so a newer request that came in meanwhile stays open.
  request.doneCounter = request.counter;
  folderGetter->MarkDone(request.counter);
}

void CCacheManager::ReadDatabase(FolderPathEntry& cur) {
  // The rows are read once per folder entry, until a refresh sets dbRead back to 0.
  if (cur.dbRead == 1 || request.mode != kRequestFolder) return;
  cur.dbRead = 1;
  CacheItemList old;
  {
    std::lock_guard guard(viewLock);
    old = folderGetter->TakeItems();  // the display list still shows them
  }
  ReadFolderRows(cur);
  ReadFileRows(cur);
  TransferMergeLists transfers;
  bool transferChanged = false;
  QueryTransfers(cur, transfers, transferChanged, true);
  const int style = GetViewStyle();
  NotifyView(CacheChangeInfo::kAboutToChange, NotifyId(style), style, 0, 1);
  // RequestFolderListing sets QueryTime to createdTime + 1, so with createdTime 1000 a value of
  // 1001 means the folder was already listed. Such a folder is shown even when empty; one not yet
  // listed stays unreported until its listing comes.
  const bool listed = curFolderItem && curFolderItem->QueryTime > createdTime;
  {
    std::lock_guard guard(viewLock);
    folderGetter->ClearDisplay();
    folderGetter->SetAutoSort(true);
  }
  ApplyTransferLists(transfers);
  if (ShownCount() != 0 || listed) {
    RebuildList(1);
    NotifyView(CacheChangeInfo::kChanged, cur.Id, style, 1, 1);
  }
  // Not before this point: the display list referred to these items until ClearDisplay.
  ReleaseItems(old);
  RowsReadHook(cur);
}

// Starts the listing once per folder entry, or again when a refresh is wanted.
void CCacheManager::RequestFolderListing(FolderPathEntry& cur) {
  if (request.mode != kRequestFolder) return;
  if (refreshFlag.load(std::memory_order_acquire) == 0 && cur.listRequested == 1) return;
  // Lowered before the listing starts, so a refresh raised from here on is kept for the next pass.
  refreshFlag.store(0, std::memory_order_release);
  cur.listRequested = 1;
  cur.queryTime = createdTime + 1;
  std::wstring namePath;
  std::wstring serverPath;
  if (curFolderItem) {
    curFolderItem->QueryTime = createdTime + 1;
    namePath = curFolderItem->NamePath;
    if (cacheType != 0) serverPath = curFolderItem->Path;
  }
  // When no virtual listing can be started, the ordinary one below is tried.
  if (cur.virtualFolder != 0 && StartVirtualListing(cur)) {
    ClearMatchFlags();
    return;
  }
  // The flags are cleared only when a listing has started: its pages set them again, and an item
  // still at 0 at the end counts as vanished.
  if (listGetter->StartListing(cur.Id, serverPath, namePath)) ClearMatchFlags();
}

// Takes one page of the listing, if there is one, merges it into the items and the database and
// tells the view. newRowCount carries the number of added items from page to page.
void CCacheManager::ReadSDKFiles(FolderPathEntry& cur) {
  if (request.mode != kRequestFolder) return;
  CacheItemList folders;
  CacheItemList files;
  bool complete = false;
  bool error = false;
  if (!TakeListedPage(cur, folders, files, complete, error)) return;
  if (complete && error) PostListingFailed(cur.Id);
  const int style = cacheType == 0 ? CacheChangeInfo::kStyleFolder : cacheType;
  bool nothingShown = false;
  {
    std::lock_guard guard(viewLock);
    nothingShown = folderGetter->DisplayList().empty();
  }
  // An empty folder that shows nothing needs no merge and no transaction, only the word that the
  // listing is complete.
  if (folders.empty() && files.empty() && complete && nothingShown) {
    NotifyIfCurrent(style, cur.Id, 1, 1, 1);
    ListingTakenHook(cur);
    return;
  }
  CSqliteManager& db = database->Connection();
  db.BeginTransaction();
  bool wasEmpty = false;
  std::vector<CacheItem*> added;
  CacheItemList changed;
  std::vector<std::wstring> thumbIds;
  std::vector<std::wstring> goneFiles;
  std::vector<std::wstring> goneFolders;
  {
    std::lock_guard guard(viewLock);  // the added items are listed from here on
    // Read before the merge, which adds the new items. It tells the view further down whether
    // these are the first results.
    wasEmpty = folderGetter->AllItems().empty();
    MergeListing(cur, folders, added, changed, thumbIds);
    MergeListing(cur, files, added, changed, thumbIds);
    // Only a complete listing without error proves that an item is gone. After a partial or failed
    // one, items not listed yet would be taken for deleted.
    if (complete && !error) CollectVanished(cur, goneFiles, goneFolders);
    WriteListedRows(added, changed);
  }
  if (!thumbIds.empty()) thumbnails->DeleteCachedThumbnails(thumbIds);  // their pictures changed
  newRowCount += static_cast<std::int32_t>(added.size());
  TransferMergeLists transfers;
  bool transferChanged = false;
  Timed(L"ReadSDKFiles7", kPageStepLogMs, [&] { QueryTransfers(cur, transfers, transferChanged, true); });
  deletedFileIds.insert(deletedFileIds.end(), goneFiles.begin(), goneFiles.end());
  deletedFolderIds.insert(deletedFolderIds.end(), goneFolders.begin(), goneFolders.end());
  const bool anyChange = !added.empty() || !changed.empty() || !goneFiles.empty() || !goneFolders.empty() ||
                         AnyTransferChange(transferChanged, transfers);
  // The last page is reported even without a change, so that the view learns of the end.
  if (anyChange || complete) {
    NotifyView(CacheChangeInfo::kAboutToChange, cur.Id, style, 0, 1);
    ApplyTransferLists(transfers);
    std::vector<std::wstring> gone = goneFiles;
    gone.insert(gone.end(), goneFolders.begin(), goneFolders.end());
    std::vector<const CacheItem*> fresh;
    for (const CacheItemPtr& record : changed) fresh.push_back(record.get());
    {
      std::lock_guard guard(viewLock);
      if (!gone.empty()) folderGetter->RemoveItems(gone);
      // The changed records are merged into the shown items only now, after the view was told that
      // a change is coming.
      if (!fresh.empty()) folderGetter->MergeListing(fresh);
    }
    // Pages that add 30 and then 0 items leave newRowCount at 30, so the last page still rebuilds
    // with flag 1. If no page added anything, the final rebuild is left out.
    if (!complete) RebuildList(0);
    else if (newRowCount != 0) RebuildList(1);
    NotifyView(CacheChangeInfo::kChanged, cur.Id, style, wasEmpty ? 1 : 0, 1);
  }
  // fresh points at these records, so they must live until the merge above is over.
  ReleaseItems(changed);
  PostThumbnails(thumbIds);
  db.CommitTransaction();
  ListingTakenHook(cur);
}

void CCacheManager::WriteListedRows(const std::vector<CacheItem*>& added, const CacheItemList& changed) {
  std::vector<CacheItem*> newFiles;
  std::vector<CacheItem*> newFolders;
  // Files and folders are stored through separate calls, so both lists are split by kind. The
  // pointers are borrowed: items and records keep their owners.
  for (CacheItem* item : added) (item->IsFile == kCacheItemFolder ? newFolders : newFiles).push_back(item);
  std::vector<CacheItem*> changedFiles;
  std::vector<CacheItem*> changedFolders;
  for (const CacheItemPtr& item : changed) {
    (item->IsFile == kCacheItemFolder ? changedFolders : changedFiles).push_back(item.get());
  }
  database->InsertFileRows(newFiles);
  database->InsertFolderRows(newFolders);
  database->UpdateFileRows(changedFiles);
  database->UpdateFolderRows(changedFolders);
}

void CCacheManager::PostThumbnails(std::vector<std::wstring>& thumbIds) {
  // Without a window nobody would receive the list, and the ids stay with the caller.
  if (thumbIds.empty() || viewWnd == nullptr) return;
  auto* ids = new std::vector<std::wstring>(std::move(thumbIds));  // the queue frees it if undelivered
  plat::PostOwnedMessage(viewWnd, WM_CACHE_THUMBNAILS, 0, reinterpret_cast<plat::LPARAM>(ids), ids,
                         [](void* p) { delete static_cast<std::vector<std::wstring>*>(p); });
}

// Matches each listed record to the current folder's items. An Id match is looked for first,
// so that a record never pairs by name with another item while its own item, listed under
// the same Id, would be left unmatched and its row deleted as vanished.
void CCacheManager::MergeListing(FolderPathEntry& cur, CacheItemList& records, std::vector<CacheItem*>& added,
                                 CacheItemList& changed, std::vector<std::wstring>& thumbIds) {
  // In a virtual folder of cache types 1 and 2 only the Id counts, and equal names are not paired.
  const bool byNameToo = !((cacheType == 1 || cacheType == 2) && cur.virtualFolder != 0);
  for (CacheItemPtr& record : records) {
    CacheItem* match = FindListed(*record, false);
    const bool byId = match != nullptr;
    if (!byId && byNameToo) match = FindListed(*record, true);
    if (byId) {
      // 1 marks an item the listing confirmed, 2 one it added; 0 means not seen so far.
      match->MatchFlag = 1;
      if (SameListedState(*match, *record)) continue;  // unchanged: the record goes
      // Compared before the record is moved away, as both its address and its Id are needed.
      if (ThumbnailChanged(*match, *record)) thumbIds.push_back(record->Id);
      changed.push_back(std::move(record));
    } else if (match != nullptr && (IsTempId(match->Id) || IsTempId(record->Id))) {
      match->MatchFlag = 1;  // a folder made here under a temporary id: the listed one replaces it
      changed.push_back(std::move(record));
    } else {
      // Same name but another Id, and neither is temporary: these are two different items. The old
      // one stays at 0 and is collected as vanished unless its own record still turns up.
      if (match != nullptr) match->MatchFlag = 0;
      record->MatchFlag = 2;
      // The plain pointer is taken before the move, which leaves record empty.
      added.push_back(record.get());
      folderGetter->AdoptItem(std::move(record));
    }
  }
  records.clear();
}

CacheItem* CCacheManager::FindListed(const CacheItem& record, bool byName) {
  for (const CacheItemPtr& item : folderGetter->AllItems()) {
    // A file and a folder may share a name and must not be paired.
    if (item->IsFile != record.IsFile) continue;
    if (!byName && item->Id == record.Id) return item.get();
    // Items already matched or just added are passed over, so two records of one name cannot claim
    // the same item.
    if (byName && item->Name == record.Name && item->MatchFlag != 1 && item->MatchFlag != 2) return item.get();
  }
  return nullptr;
}

void CCacheManager::CollectVanished(const FolderPathEntry& cur, std::vector<std::wstring>& files,
                                    std::vector<std::wstring>& folders) {
  for (const CacheItemPtr& item : folderGetter->AllItems()) {
    // Relies on the pages of this listing having been merged first, since 0 means that no record
    // matched. The root is never reported.
    if (item->MatchFlag != 0 || item->Id == kRootId) continue;
    // The sent-shares cache shows the rows of every folder in each: only the listed
    // folder's own rows can have vanished from its listing.
    if (cacheType == kSentSharesCache && item->ParentId != cur.Id) continue;
    (item->IsFile == kCacheItemFolder ? folders : files).push_back(item->Id);
  }
}

// The view lets go of the display list before it is reordered, not after.
void CCacheManager::FolderSort() {
  {
    std::lock_guard guard(viewLock);
    // Nothing to reorder, so the view is spared a pair of notifications.
    if (folderGetter->DisplayList().empty() || !folderGetter->SortWanted()) return;
  }
  const int style = GetViewStyle();
  NotifyView(CacheChangeInfo::kAboutToChange, NotifyId(style), style, 0, 1);
  {
    std::lock_guard guard(viewLock);
    folderGetter->Sort();
  }
  NotifyView(CacheChangeInfo::kChanged, NotifyId(style), style, 1, 1);
}

void CCacheManager::SetShareState() {
  // Does nothing until a request is raised in the slot.
  if (setItemsSlot.flag.load(std::memory_order_acquire) == 0) return;
  // Each item keeps its own link bit (1); only the contact-share bit (2) is set or cleared,
  // on every listed item and on every row, instead of one item's value copied to all.
  const int setBits = setItemsSlot.shared != 0 ? 2 : 0;
  std::vector<std::wstring> fileIds;
  std::vector<std::wstring> folderIds;
  bool first = true;
  std::unique_lock guard(viewLock);
  for (const CacheItemRef& ref : setItemsSlot.items) {
    (ref.IsFile == kCacheItemFolder ? folderIds : fileIds).push_back(ref.Id);
    CacheItem* item = folderGetter->FindItem(ref.Id);
    if (item == nullptr) continue;
    // With the contact share set, 1 becomes 3; with it cleared, 3 becomes 1 and 2 becomes 0.
    item->ShareType = static_cast<short>((item->ShareType & 1) | setBits);
    // The slot reports the value of the first item found in the list; ids that are not loaded are
    // skipped here, but their rows are still updated.
    if (first) setItemsSlot.shareType = item->ShareType;
    first = false;
  }
  // The database writes need no view lock, so readers are not held up by them.
  guard.unlock();
  database->Files().UpdateFileShareBits(fileIds, 1, setBits);
  database->Folders().UpdateCatalogShareBits(folderIds, 1, setBits);
  // Lowered only after items and rows were updated and shareType was filled in.
  LowerSlot(setItemsSlot);
}

void CCacheManager::RebuildList(int flag) {
  std::lock_guard guard(viewLock);
  folderGetter->RebuildDisplayList(flag == 1);
}

// Returns the style it announced, so that the caller can close the change with the same one.
int CCacheManager::NotifyBegin() {
  std::wstring id;
  const int style = ShownStyle(id);
  NotifyView(CacheChangeInfo::kAboutToChange, id, style, 0, 1);
  return style;
}

void CCacheManager::NotifyIfCurrent(int style, const std::wstring& id, int first, int final, int option) {
  // -1 stands for the cache's own style: the folder style for cache type 0, otherwise the type
  // itself.
  if (style == -1) style = cacheType == 0 ? CacheChangeInfo::kStyleFolder : cacheType;
  // Gives up without rebuilding when the results belong to an overtaken request or the first
  // notification did not go through.
  if (NewerRequestWaits() || !NotifyView(CacheChangeInfo::kAboutToChange, id, style, 0, final)) return;
  RebuildList(option);
  NotifyView(CacheChangeInfo::kChanged, id, style, first, final);
}
