/*
 * Changes the store's entries under the lock, which both public functions take themselves, so a
 * thread already holding it must not call them. ReplaceVirtualId gives an upload entry its real id
 * and, for a folder, moves the entries filed below it to the new key. TakePendingItems hands over
 * the collected notifications and empties the list, so each is delivered once.
 */
#include "Cache/Transfer/TransferEntryMerge.h"

#include <iterator>

namespace {

// A folder's own entries, filed under its virtual id, go under its real id.
void RefileFolderEntries(TransferEntryMap& uploads, const std::wstring& virtualId, const std::wstring& realId) {
  auto own = uploads.find(virtualId);
  if (own == uploads.end()) return;
  CacheItemList moved = std::move(own->second);
  uploads.erase(own);
  // Entries may already be filed under the real id; the moved ones are appended to them.
  CacheItemList& target = uploads[realId];
  for (CacheItemPtr& entry : moved) {
    entry->ParentId = realId;
    target.push_back(std::move(entry));
  }
}

void RenameUploadEntry(TransferEntries& entries, const std::wstring& realId, const std::wstring& parentId,
                       const std::wstring& virtualId) {
  if (!entries.uploads) return;
  auto folder = entries.uploads->find(parentId);
  if (folder == entries.uploads->end()) return;
  for (CacheItemPtr& entry : folder->second) {
    if (!SameId(entry->Id, virtualId)) continue;
    // The former id is kept so that a listing still showing the virtual id can be matched to this
    // entry.
    entry->NamePath = virtualId;
    entry->Id = realId;
    if (entry->IsFile == kCacheItemFolder) RefileFolderEntries(*entries.uploads, virtualId, realId);
    return;
  }
}

}  // namespace

int ReplaceVirtualId(const std::wstring& realId, CUpDownloadSetter& store, const std::wstring& parentId,
                     const std::wstring& virtualId) {
  store.Acquire();
  RenameUploadEntry(store.Held(), realId, parentId, virtualId);
  store.Release();
  store.MarkChanged();
  return 0;
}

void TakePendingItems(CUpDownloadSetter& store, std::vector<TransferNotification>& out) {
  store.Acquire();
  std::vector<TransferNotification>& pending = store.Held().pending;
  out.insert(out.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
  pending.clear();
  store.Release();
}
