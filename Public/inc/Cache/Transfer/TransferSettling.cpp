/*
 * Places transfer entries by their parent's stored row, writes them to the cache database and
 * gives them up to the owner. Pointers only lends the entries to InsertTransferRows, while the
 * caller's lists go on holding them. The insert therefore has to come before those lists are moved
 * into ReleaseTransferEntries.
 */
#include "Cache/Transfer/TransferSettling.h"

#include <algorithm>

#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"

ParentRow LoadParentRow(ITransferCacheOwner* owner, const std::wstring& folderId) {
  ParentRow parent;
  CacheItemPtr row = owner ? owner->LoadFolderRow(folderId) : nullptr;
  if (!row) return parent;
  parent.found = true;
  parent.namePath = row->NamePath;
  // A row that is not a CacheFolder still counts as found, with its NamePath but an empty path.
  if (auto* folder = dynamic_cast<CacheFolder*>(row.get())) parent.path = folder->Path;
  return parent;
}

void PlaceFolderEntry(CacheItem& folder, const ParentRow& parent, const std::wstring& basePath) {
  // With namePath "A\B", Name "C", basePath "/1" and Id "7", a CacheFolder gets NamePath "A\B\C"
  // and Path "/1/7". Path is set even when no parent row was found.
  folder.NamePath = parent.found ? parent.namePath + L"\\" + folder.Name : std::wstring();
  if (auto* place = dynamic_cast<CacheFolder*>(&folder)) place->Path = basePath + L"/" + folder.Id;
}

void InsertTransferRows(ITransferCacheOwner* owner, const std::vector<const CacheItem*>& files,
                        const std::vector<std::vector<const CacheItem*>>& catalogLists) {
  const bool anyCatalogs =
      std::any_of(catalogLists.begin(), catalogLists.end(), [](const auto& list) { return !list.empty(); });
  CCacheDatabase* db = owner ? owner->Database() : nullptr;
  // A non-null db also proves that owner is non-null, which the unguarded SetDatabaseChanged call
  // below relies on.
  if (!db || (files.empty() && !anyCatalogs)) return;
  db->Connection().BeginTransaction();
  if (!files.empty()) db->Files().InsertListedFiles(files);
  for (const std::vector<const CacheItem*>& list : catalogLists) {
    if (!list.empty()) db->Folders().InsertListedCatalogs(list);
  }
  db->Connection().CommitTransaction();
  owner->SetDatabaseChanged();
}

void ReleaseTransferEntries(ITransferCacheOwner* owner, CacheItemList items) {
  if (owner && !items.empty()) owner->ReleaseItems(items);
}

std::vector<const CacheItem*> Pointers(const CacheItemList& items) {
  std::vector<const CacheItem*> pointers;
  pointers.reserve(items.size());
  for (const CacheItemPtr& item : items) pointers.push_back(item.get());
  return pointers;
}
