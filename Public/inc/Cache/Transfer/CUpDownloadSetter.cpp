/*
 * Keeps upload and download entries, filed by folder id in one map per direction, and applies
 * state records to them. AddItems files the entries; UpdateTaskStates and RemoveEntries change
 * them through ApplyRecord, which also matches ids left by WantNotification and collects the
 * finished ones in entries_.pending. These methods hold the store between Acquire and Release, and
 * tell the owner of changes only after the release.
 */
#include "Cache/Transfer/CUpDownloadSetter.h"

#include <algorithm>
#include <set>

#include "Cache/Transfer/TransferStateCode.h"

namespace {

std::unique_ptr<TransferEntryMap>& MapOf(TransferEntries& entries, int upload) {
  return upload ? entries.uploads : entries.downloads;
}

// The map a state record goes to: the upload map for upload codes (the download map while
// there is none), else the download map.
TransferEntryMap* MapForRecord(TransferEntries& entries, std::int32_t state) {
  if (IsUploadState(state) && entries.uploads) return entries.uploads.get();
  return entries.downloads.get();
}

bool ContainsId(const CacheItemList& entries, const std::wstring& id) {
  return std::any_of(entries.begin(), entries.end(), [&](const CacheItemPtr& e) { return SameId(e->Id, id); });
}

TransferStateRecord EndedRecord(const CacheItem& item) {
  return TransferStateRecord{item.Id, item.Name, item.ParentId, kDownloadDone, kTransferOver};
}

}  // namespace

CUpDownloadSetter::CUpDownloadSetter(plat::Clock& clock) : clock_(clock) {}

CUpDownloadSetter::~CUpDownloadSetter() = default;

CUpDownloadSetter* CUpDownloadSetter::GetInstance() {
  static CUpDownloadSetter store;
  return &store;
}

// lock_ is an event used as a lock: a successful wait takes it and Release sets it again. A thread
// that holds it must not call a method that acquires it, as this loop has no way out but success.
void CUpDownloadSetter::Acquire() {
  while (!clock_.Wait(lock_, kLockStepMs)) {
  }
}

bool CUpDownloadSetter::TryAcquire(plat::DWORD ms) { return clock_.Wait(lock_, ms); }

void CUpDownloadSetter::Release() { lock_.Set(); }

int CUpDownloadSetter::AddItems(const std::wstring& folderId, const CacheItemList& items, int upload) {
  Acquire();
  std::unique_ptr<TransferEntryMap>& map = MapOf(entries_, upload);
  if (!map) map = std::make_unique<TransferEntryMap>();
  CacheItemList& entries = (*map)[folderId];
  ITransferCacheOwner* owner = owner_.load();
  for (const CacheItemPtr& item : items) {
    if (ContainsId(entries, item->Id)) continue;
    if (item->IsFile != kCacheItemFolder && item->IsFile != kCacheItemFile) continue;
    CacheItemPtr entry = MakeTransferEntry(*item, folderId);
    // The owner is called here while the store is held, so FileStyle must not call back into it.
    if (entry->IsFile == kCacheItemFile) entry->Style = owner ? owner->FileStyle(entry->Name) : 0;
    entries.push_back(std::move(entry));
  }
  Release();
  MarkChanged();
  return 0;
}

void CUpDownloadSetter::ApplyRecord(CacheItemList& entries, const TransferStateRecord& record, bool* found) {
  CacheItem* entry = FindTransferEntry(entries, record.Id);
  if (found) *found = entry != nullptr;
  if (!entry) return;
  entry->State = record.State;
  // kTransferOver is final here: a late record can still change the state, but not bring the
  // progress back.
  if (entry->Progress != kTransferOver) entry->Progress = record.Progress;
  // The wanted list is consulted before the finished test below, so an id asked for earlier can be
  // matched and reported by one and the same record. A match uses up one wanted id and stays with
  // the entry as MatchFlag.
  if (entry->MatchFlag == 0) {
    auto wanted = std::find(entries_.wanted.begin(), entries_.wanted.end(), entry->Id);
    if (wanted != entries_.wanted.end()) {
      entries_.wanted.erase(wanted);
      entry->MatchFlag = 1;
    }
  }
  if (!record.Name.empty()) entry->Name = record.Name;
  if (IsFinishedState(record.State) && entry->MatchFlag != 0) {
    entries_.pending.push_back(TransferNotification{record.Id, record.Name});
  }
}

int CUpDownloadSetter::UpdateTaskStates(const std::vector<TransferStateRecord>& records) {
  Acquire();
  for (const TransferStateRecord& record : records) {
    TransferEntryMap* map = MapForRecord(entries_, record.State);
    if (!map) continue;
    auto folder = map->find(record.ParentId);
    if (folder != map->end()) ApplyRecord(folder->second, record, nullptr);
  }
  Release();
  MarkChanged();
  return 0;
}

// Every entry filed under the folder is over; so is the subtree of each folder among them,
// under its id and under its former virtual id. Each folder is ended once.
void CUpDownloadSetter::EndSubtree(TransferEntryMap& map, const std::wstring& folderId) {
  // The set stops a folder reached twice, even through a cycle, from being walked again.
  std::set<std::wstring> ended;
  std::vector<std::wstring> todo{folderId};
  while (!todo.empty()) {
    const std::wstring id = std::move(todo.back());
    todo.pop_back();
    auto folder = map.find(id);
    if (folder == map.end() || !ended.insert(id).second) continue;
    for (const CacheItemPtr& entry : folder->second) {
      entry->Progress = kTransferOver;
      if (entry->IsFile != kCacheItemFolder) continue;
      todo.push_back(entry->Id);
      if (IsVirtualId(entry->NamePath)) todo.push_back(entry->NamePath);
    }
  }
}

// Marks the entry over instead of erasing it. When folderId is filed, only that list is searched,
// and a folder's subtree ends even if the entry is not in it; otherwise all lists are searched and
// the subtree ends only if the entry is found.
void CUpDownloadSetter::EndItem(TransferEntryMap& map, const std::wstring& folderId, const CacheItem& item) {
  const TransferStateRecord ended = EndedRecord(item);
  const bool folder = item.IsFile == kCacheItemFolder;
  auto filed = map.find(folderId);
  if (filed != map.end()) {
    ApplyRecord(filed->second, ended, nullptr);
    if (folder) EndSubtree(map, item.Id);
    return;
  }
  for (auto& [id, entries] : map) {
    bool found = false;
    ApplyRecord(entries, ended, &found);
    // EndSubtree looks up and changes entries without adding or erasing keys, so this loop's
    // iterators stay valid.
    if (found && folder) EndSubtree(map, item.Id);
  }
}

int CUpDownloadSetter::RemoveEntries(const std::wstring& folderId, const CacheItemList& items, int upload) {
  Acquire();
  TransferEntryMap* map = MapOf(entries_, upload).get();
  if (map) {
    for (const CacheItemPtr& item : items) EndItem(*map, folderId, *item);
  }
  Release();
  if (ITransferCacheOwner* owner = owner_.load()) owner->SetRefreshFlag();
  return 0;
}

void CUpDownloadSetter::MarkChanged() {
  if (ITransferCacheOwner* owner = owner_.load()) owner->StoreChanged();
}

// The id may come before its entry exists; it waits in the list until a record for that entry
// arrives.
void CUpDownloadSetter::WantNotification(const std::wstring& itemId) {
  Acquire();
  entries_.wanted.push_back(itemId);
  Release();
}

void CUpDownloadSetter::FlagTransfer(plat::HWND view, const std::wstring& itemId) {
  // The window is set first, so the owner has it before the id added below can be matched.
  if (ITransferCacheOwner* owner = CacheManager()) owner->SetTransferWindow(view);
  WantNotification(itemId);
}

bool CUpDownloadSetter::IsDownloading(const std::wstring& folderId, const std::wstring& itemId) {
  Acquire();
  bool downloading = false;
  if (entries_.downloads) {
    auto folder = entries_.downloads->find(folderId);
    downloading = folder != entries_.downloads->end() && ContainsId(folder->second, itemId);
  }
  Release();
  return downloading;
}

std::wstring CUpDownloadSetter::GetParentId(const std::wstring& itemId) {
  ITransferCacheOwner* owner = owner_.load();
  if (itemId.empty() || !owner) return {};
  // Asks the owner without holding the store, with kParentIdWaitMs as the limit of the wait.
  return owner->QueryParentId(itemId, kParentIdWaitMs);
}
