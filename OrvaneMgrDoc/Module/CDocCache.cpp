/*
 * Translates between the module's plain folder rows and message parameters and the cache manager's
 * own types. Queries, inserts, change notices and share marks first ask whether the manager is
 * running; ClearItemList touches only the sender's list.
 */
#include "Module/CDocCache.h"

#include <memory>
#include <vector>

#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Manager/CCacheManager.h"

CDocCache::CDocCache(CCacheManager& manager) : manager_(manager) {}

std::optional<CacheFolderRow> CDocCache::QueryFolder(const std::wstring& id) {
  std::unique_ptr<CacheFolder> folder;
  // The running test comes first, so no query is sent to a stopped cache. A query that succeeds
  // without delivering a folder also gives nullopt.
  if (!manager_.IsRunning() || !manager_.QueryItemSync(id, folder) || !folder) return std::nullopt;
  CacheFolderRow row;
  row.path = folder->Path;
  row.catalogLevel = folder->CatalogLevel;
  row.id = folder->Id;
  row.name = folder->Name;
  row.updateTime = folder->UpdateTime;
  row.parentId = folder->ParentId;
  row.namePath = folder->NamePath;
  return row;
}

void CDocCache::InsertFolder(const CacheFolderRow& row) {
  if (!manager_.IsRunning()) return;
  CacheFolder folder;
  folder.Id = row.id;
  folder.Name = row.name;
  folder.UpdateTime = row.updateTime;
  folder.ParentId = row.parentId;
  folder.Path = row.path;
  folder.NamePath = row.namePath;
  folder.CatalogLevel = row.catalogLevel;
  CCacheDatabase database;
  // When the database cannot be opened the row is not written, and the caller gets no sign of it.
  if (database.Open(manager_.GetDbPath())) database.InsertRow(&folder);
}

void CDocCache::FolderChanged(const std::wstring& folderId) {
  if (manager_.IsRunning()) manager_.NotifyFolderChanged(folderId);
}

void CDocCache::SetItemsShared(plat::WPARAM items, plat::LPARAM shared) {
  const auto* list = reinterpret_cast<const CacheItemList*>(items);
  if (list == nullptr || !manager_.IsRunning()) return;
  // These are plain pointers into the sender's list, which keeps ownership and must stay unchanged
  // during the call.
  std::vector<const CacheItem*> refs;
  refs.reserve(list->size());
  for (const CacheItemPtr& item : *list) refs.push_back(item.get());
  manager_.SetItemsRequest(refs, static_cast<int>(shared));
}

void CDocCache::ClearItemList(plat::LPARAM list) {
  // Only the contents go; the list object itself stays the sender's.
  if (auto* items = reinterpret_cast<CacheItemList*>(list)) items->clear();
}

// Passed on without the running test, as is FlagTransfer below.
void CDocCache::CloseCache() { manager_.CloseCache(); }

void CDocCache::FlagTransfer(plat::HWND view, const std::wstring& id) { manager_.SetCacheTransferFlag(view, id); }
