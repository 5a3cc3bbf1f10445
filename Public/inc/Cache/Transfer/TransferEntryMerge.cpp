/*
 * Brings a folder's listed items in line with the store's transfer entries. MergeTransferEntries
 * first copies download progress onto the items, then matches each upload entry to a listed item,
 * or adds a placeholder for a running one without a match. Progress is written to the items
 * directly, while removals and id changes are only noted in the caller's lists. Database inserts
 * and releases are collected in Merge and done at the end, because the folders to store are raw
 * pointers to entries. The caller must hold the store's lock throughout; TryMergeTransferEntries
 * takes it itself.
 */
#include "Cache/Transfer/TransferEntryMerge.h"

#include <algorithm>

#include "Cache/Transfer/TransferSettling.h"
#include "Cache/Transfer/TransferStateCode.h"

namespace {

// One merge of a folder's entries into its listed items.
struct Merge {
  Merge(ITransferCacheOwner* o, const std::wstring& path, CacheItemList& items, TransferMergeLists& out)
      : owner(o), folderPath(path), listed(items), lists(out) {}

  ITransferCacheOwner* owner;
  const std::wstring& folderPath;
  CacheItemList& listed;
  TransferMergeLists& lists;
  CacheItemList finished;
  CacheItemList storedFiles;
  std::vector<const CacheItem*> foldersToStore;
  CacheItemList placeholders;
  bool changed = false;
};

// The transfer half of State (the low 16 bits) and the progress; the high half of a listed
// item (its selection) is the view's and stays.
bool SameProgress(const CacheItem& a, const CacheItem& b) {
  return LowState(a.State) == LowState(b.State) && a.Progress == b.Progress;
}

void TakeProgress(CacheItem& listed, const CacheItem& entry) {
  // With a listed state of 0x00010002 and an entry state of 0x00000005 the result is 0x00010005.
  listed.State = WithLowState(listed.State, entry.State);
  listed.Progress = entry.Progress;
}

// The listed item shows no transfer any more, or the end of a download.
void ClearProgress(CacheItem& listed, std::int32_t code) {
  listed.Progress = 0;
  listed.State = WithLowState(listed.State, code);
}

void MergeDownloads(Merge& m, const CacheItemList& entries) {
  for (const CacheItemPtr& p : m.listed) {
    auto q = std::find_if(entries.begin(), entries.end(), [&](const CacheItemPtr& e) { return e->Id == p->Id; });
    if (q == entries.end() || SameProgress(*p, **q)) continue;
    if ((*q)->Progress != kTransferOver) {
      TakeProgress(*p, **q);
    } else {
      // kTransferOver marks the end and is not copied; the item gets progress 0 and the done code
      // instead.
      ClearProgress(*p, kDownloadDone);
    }
    m.changed = true;
  }
}

enum class Match { kNone, kSameId, kFormerId, kSameName };

// The first listed item that matches the entry, and how.
std::pair<Match, CacheItem*> FindListed(const Merge& m, const CacheItem& t) {
  // List order comes before the kind of match: an earlier item of the same kind and name wins over
  // a later one with the entry's id.
  for (const CacheItemPtr& p : m.listed) {
    if (p->Id == t.Id) return {Match::kSameId, p.get()};
    if (!t.NamePath.empty() && p->Id == t.NamePath) return {Match::kFormerId, p.get()};
    if (p->IsFile == t.IsFile && p->Name == t.Name) return {Match::kSameName, p.get()};
  }
  return {Match::kNone, nullptr};
}

void StoreFolder(Merge& m, CacheItem& t) {
  PlaceFolderEntry(t, LoadParentRow(m.owner, t.ParentId), m.folderPath);
  m.foldersToStore.push_back(&t);
}

void MergeSameId(Merge& m, CacheItem& p, CacheItem& t) {
  // Both ids are listed, so the row with the former one is to be removed; marking the entry done
  // makes LeavesAfterMerge take it out of the folder's list.
  if (!t.NamePath.empty() && ContainsItemId(t.NamePath, m.listed)) {
    m.lists.removeIds.push_back(t.NamePath);
    t.State = WithLowState(t.State, kUploadDone);
  } else if (t.Progress == kTransferOver) {
    if (t.IsFile == kCacheItemFile || IsVirtualId(t.Id)) m.lists.removeIds.push_back(p.Id);
    ClearProgress(p, 0);
    m.changed = true;
  } else if (!SameProgress(p, t)) {
    TakeProgress(p, t);
    m.changed = true;
  }
}

void MergeFormerId(Merge& m, CacheItem& p, CacheItem& t) {
  const bool folder = t.IsFile == kCacheItemFolder;
  // For an entry with id 77 and former id VID_1, a list of VID_1 then 77 arrives here, while 77
  // then VID_1 goes to MergeSameId; either way VID_1 is noted for removal.
  if (ContainsItemId(t.Id, m.listed)) {
    m.lists.removeIds.push_back(t.NamePath);
    return;
  }
  if (t.Progress == kTransferOver) {
    ClearProgress(p, 0);
    if (!folder) m.lists.removeIds.push_back(p.Id);
    if (folder && IsVirtualId(p.Id)) {
      m.lists.renames.emplace_back(p.Id, t.Id);
      StoreFolder(m, t);
    }
  } else {
    m.lists.renames.emplace_back(p.Id, t.Id);
    TakeProgress(p, t);
    if (folder) StoreFolder(m, t);
  }
  m.changed = true;
}

// An entry no listed item matches shows as a placeholder while it runs.
void AddPlaceholder(Merge& m, CacheItem& t) {
  // The list gets a copy, as the entry itself stays in the store for later reports.
  CacheItemPtr placeholder = t.Copy();
  placeholder->MatchFlag = 8;
  m.placeholders.push_back(std::move(placeholder));
  if (t.IsFile == kCacheItemFolder && !IsVirtualId(t.Id)) StoreFolder(m, t);
}

// After its case: an upload done leaves the list, a file for the store list of files.
bool LeavesAfterMerge(Merge& m, CacheItemPtr& t) {
  if (LowState(t->State) != kUploadDone) return false;
  if (t->IsFile == kCacheItemFile) {
    // NamePath may have held the former id until now; for the insert it becomes the parent row's
    // path.
    t->NamePath = LoadParentRow(m.owner, t->ParentId).namePath;
    m.storedFiles.push_back(std::move(t));
  } else {
    m.finished.push_back(std::move(t));  // released only after the inserts below
  }
  return true;
}

// True when the entry leaves the folder's list.
bool MergeUpload(Merge& m, CacheItemPtr& t) {
  auto [match, p] = FindListed(m, *t);
  switch (match) {
    case Match::kSameId:
      MergeSameId(m, *p, *t);
      break;
    case Match::kFormerId:
      MergeFormerId(m, *p, *t);
      break;
    case Match::kSameName:
      break;
    case Match::kNone:
      if (t->Progress == kTransferOver) {
        m.finished.push_back(std::move(t));
        // The move left t empty, so this must return before LeavesAfterMerge reads its state.
        return true;
      }
      AddPlaceholder(m, *t);
      break;
  }
  return LeavesAfterMerge(m, t);
}

void MergeUploads(Merge& m, CacheItemList& entries) {
  CacheItemList kept;
  for (CacheItemPtr& t : entries) {
    // True means t was moved away; kept entries change their holder but not their address, so the
    // pointers in foldersToStore stay valid.
    if (!MergeUpload(m, t)) kept.push_back(std::move(t));
  }
  entries = std::move(kept);
}

CacheItemList* EntriesOf(TransferEntryMap* map, const std::wstring& folderId) {
  if (!map) return nullptr;
  // Looked up with find, not [], so that asking for a folder without entries files no empty list.
  auto folder = map->find(folderId);
  return folder == map->end() ? nullptr : &folder->second;
}

void StoreAndRelease(Merge& m) {
  InsertTransferRows(m.owner, Pointers(m.storedFiles), {});
  InsertTransferRows(m.owner, {}, {m.foldersToStore});
  if (!m.placeholders.empty()) {
    m.lists.added = true;
    // Appended only now, so that no upload entry of this merge could match another's placeholder
    // by name.
    for (CacheItemPtr& placeholder : m.placeholders) m.listed.push_back(std::move(placeholder));
  }
  ReleaseTransferEntries(m.owner, std::move(m.finished));
  ReleaseTransferEntries(m.owner, std::move(m.storedFiles));
}

}  // namespace

bool MergeTransferEntries(CUpDownloadSetter& store, const std::wstring& folderId, const std::wstring& folderPath,
                          CacheItemList& listed, TransferMergeLists& lists) {
  TransferEntries& entries = store.Held();
  Merge m{store.CacheManager(), folderPath, listed, lists};
  if (const CacheItemList* downloads = EntriesOf(entries.downloads.get(), folderId)) MergeDownloads(m, *downloads);
  if (CacheItemList* uploads = EntriesOf(entries.uploads.get(), folderId)) MergeUploads(m, *uploads);
  StoreAndRelease(m);
  SettleHeldTransferEntries(store);
  // Placeholders alone do not count as a change; they show in lists.added.
  return m.changed;
}

bool TryMergeTransferEntries(CUpDownloadSetter& store, const std::wstring& folderId, const std::wstring& folderPath,
                             CacheItemList& listed, TransferMergeLists& lists) {
  // False stands for a busy lock as well as for no change, so the caller cannot tell a skipped
  // merge from an idle one.
  if (!store.TryAcquire(1)) return false;
  const bool changed = MergeTransferEntries(store, folderId, folderPath, listed, lists);
  store.Release();
  return changed;
}

bool ContainsItemId(const std::wstring& id, const CacheItemList& items) {
  return std::any_of(items.begin(), items.end(), [&](const CacheItemPtr& item) { return item->Id == id; });
}
