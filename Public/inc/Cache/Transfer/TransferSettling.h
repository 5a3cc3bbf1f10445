#pragma once

#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Transfer/ITransferCacheOwner.h"

// Helpers shared by the merge and the settling of transfer entries; owner may be null.

// The NamePath of the folder's row in Cache.db, with its Path; found false without a row.
struct ParentRow {
  bool found = false;
  std::wstring namePath;
  std::wstring path;
};
ParentRow LoadParentRow(ITransferCacheOwner* owner, const std::wstring& folderId);

// A folder entry's place once it is stored: NamePath the parent row's NamePath + "\" +
// Name (empty without a row) and Path basePath + "/" + Id.
void PlaceFolderEntry(CacheItem& folder, const ParentRow& parent, const std::wstring& basePath);

// The inserts of the non-empty lists in one transaction, then the database-changed flag;
// nothing without an open database or when every list is empty.
void InsertTransferRows(ITransferCacheOwner* owner, const std::vector<const CacheItem*>& files,
                        const std::vector<std::vector<const CacheItem*>>& catalogLists);

// Hands the items to the owner's release queue, or frees them without an owner.
void ReleaseTransferEntries(ITransferCacheOwner* owner, CacheItemList items);

std::vector<const CacheItem*> Pointers(const CacheItemList& items);
