#include "Cache/CacheFolder.h"
#include "Cache/Transfer/TransferEntryMerge.h"
#include "Cache/Transfer/TransferSettling.h"
#include "Cache/Transfer/TransferStateCode.h"

namespace {

// What one settling moves out of the store or stores.
struct Settled {
  CacheItemList finished;
  CacheItemList files;                           // uploads done, stored, then released
  CacheItemList finishedFolders;                 // stored, then released
  std::vector<const CacheItem*> runningFolders;  // stored, staying in the store
};

bool DownloadOver(const CacheItem& entry) {
  return entry.Progress == kTransferOver || LowState(entry.State) == kDownloadDone;
}

// The entry's place from its parent row (kept empty without one); the file's NamePath is
// the parent's.
void PlaceSettledEntry(ITransferCacheOwner* owner, CacheItem& entry) {
  const ParentRow parent = LoadParentRow(owner, entry.ParentId);
  if (entry.IsFile == kCacheItemFolder) {
    if (parent.found) PlaceFolderEntry(entry, parent, parent.path);
  } else {
    entry.NamePath = parent.namePath;
  }
}

// True when the upload entry leaves the store.
bool SettleUpload(ITransferCacheOwner* owner, CacheItemPtr& entry, Settled& out) {
  const bool folder = entry->IsFile == kCacheItemFolder;
  if (LowState(entry->State) == kUploadDone) {
    entry->NamePath.clear();
    PlaceSettledEntry(owner, *entry);
    (folder ? out.finishedFolders : out.files).push_back(std::move(entry));
    return true;
  }
  if (folder && !IsVirtualId(entry->Id)) {
    entry->NamePath.clear();
    static_cast<CacheFolder&>(*entry).Path.clear();
    PlaceSettledEntry(owner, *entry);
    if (entry->Progress != kTransferOver) {
      out.runningFolders.push_back(entry.get());
      return false;
    }
    out.finishedFolders.push_back(std::move(entry));
    return true;
  }
  if (entry->Progress != kTransferOver) return false;
  out.finished.push_back(std::move(entry));
  return true;
}

// Every list keeps the entries that do not leave; a list left empty leaves the map.
template <class Leaves>
void SettleMap(TransferEntryMap* map, Leaves leaves) {
  if (!map) return;
  for (auto folder = map->begin(); folder != map->end();) {
    CacheItemList kept;
    for (CacheItemPtr& entry : folder->second) {
      if (!leaves(entry)) kept.push_back(std::move(entry));
    }
    folder->second = std::move(kept);
    folder = folder->second.empty() ? map->erase(folder) : std::next(folder);
  }
}

}  // namespace

void SettleHeldTransferEntries(CUpDownloadSetter& store) {
  ITransferCacheOwner* owner = store.CacheManager();
  TransferEntries& entries = store.Held();
  Settled out;
  SettleMap(entries.downloads.get(), [&](CacheItemPtr& entry) {
    if (!DownloadOver(*entry)) return false;
    out.finished.push_back(std::move(entry));
    return true;
  });
  SettleMap(entries.uploads.get(), [&](CacheItemPtr& entry) { return SettleUpload(owner, entry, out); });
  InsertTransferRows(owner, Pointers(out.files), {Pointers(out.finishedFolders), out.runningFolders});
  ReleaseTransferEntries(owner, std::move(out.finished));
  ReleaseTransferEntries(owner, std::move(out.files));
  ReleaseTransferEntries(owner, std::move(out.finishedFolders));
}

void SettleTransferEntries(CUpDownloadSetter& store) {
  store.Acquire();
  SettleHeldTransferEntries(store);
  store.Release();
}
