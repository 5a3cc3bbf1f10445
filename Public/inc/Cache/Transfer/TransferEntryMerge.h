#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/TransferEntries.h"

// The transfer entries of a store brought together with the cache: merged into a folder's
// freshly listed items, settled into Cache.db, renamed when a virtual id becomes real, and
// their notifications handed over. Entries leave the store only through the owner's
// release queue (freed at once when the store has no owner).

// What a merge asks the cache to do to the folder's item list.
struct TransferMergeLists {
  std::vector<std::wstring> removeIds;                         // listed items to drop
  std::vector<std::pair<std::wstring, std::wstring>> renames;  // (old id, new id)
  bool added = false;                                          // placeholders were appended
};

// Merges the store's entries of the folder into its listed items (owned by the cache) and
// fills lists; then settles the store. True when the state or progress of a listed item
// changed. The caller holds the store's lock.
bool MergeTransferEntries(CUpDownloadSetter& store, const std::wstring& folderId, const std::wstring& folderPath,
                          CacheItemList& listed, TransferMergeLists& lists);

// MergeTransferEntries when the store's lock comes within 1 ms; false at once, merging
// nothing, when it does not.
bool TryMergeTransferEntries(CUpDownloadSetter& store, const std::wstring& folderId, const std::wstring& folderPath,
                             CacheItemList& listed, TransferMergeLists& lists);

// Moves finished entries out of the store and stores settled uploads in Cache.db. Takes
// the store's lock; SettleHeldTransferEntries is the same for a caller that holds it.
void SettleTransferEntries(CUpDownloadSetter& store);
void SettleHeldTransferEntries(CUpDownloadSetter& store);

// The upload entry under parentId that carried virtualId takes realId (the virtual id kept
// in its NamePath); a folder's own entries are filed under realId instead. Takes the lock. 0.
int ReplaceVirtualId(const std::wstring& realId, CUpDownloadSetter& store, const std::wstring& parentId,
                     const std::wstring& virtualId);

// Appends the store's pending notifications to out, in order, and empties them. Takes the
// store's lock.
void TakePendingItems(CUpDownloadSetter& store, std::vector<TransferNotification>& out);

bool ContainsItemId(const std::wstring& id, const CacheItemList& items);
