// Navigation of the cache thread: applying the view's latest request to the path, and
// loading the current folder's row.
#include <algorithm>
#include <mutex>

#include "Cache/CacheItemRow.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"

bool CCacheManager::CheckEnterFolder() {
  FolderPathEntry& cur = GetCurFolder();
  const FolderRequest previous = request;
  const FolderRequest latest = folderGetter->LatestRequest();
  if (previous == latest && previous.counter == latest.doneCounter) return false;
  if (!TakesRequest(latest)) return false;
  {
    std::lock_guard guard(viewLock);
    request = latest;
  }
  if (request.text == cur.Id) {
    if (!curFolderItem) return true;
    if (request.mode == lastSearchMode && request.counter == request.doneCounter) return false;
    cur.dbRead = 0;
    cur.listRequested = 0;
    return true;
  }
  auto onPath = std::find_if(path.begin(), path.end(), [&](const FolderPathEntry& e) { return e.Id == request.text; });
  if (onPath != path.end()) {
    {
      std::lock_guard guard(viewLock);
      path.erase(onPath + 1, path.end());
    }
    PublishPath();
    path.back().dbRead = 0;
    path.back().listRequested = 0;
    return true;
  }
  std::unique_lock guard(viewLock);
  if (folderGetter->FindShown(request.text) != nullptr) {
    FolderPathEntry child;
    child.Id = request.text;
    path.push_back(child);
    guard.unlock();
    PublishPath();
    return true;
  }
  guard.unlock();
  return EnterByRows(previous);
}

// Rebuilds the path of a folder that is neither on the path nor shown (a search result, a
// link) from its row and its ancestors' rows; an id without a row sends the view back.
bool CCacheManager::EnterByRows(const FolderRequest& previous) {
  std::unique_ptr<CacheFolder> row;
  if (!LoadFolderRow(request.text, row)) {
    folderGetter->RequestAgain(previous, request.counter);
    PostFolderGone(request.text);
    return false;
  }
  std::vector<FolderPathEntry> collected;  // the folder itself first, then up to below the root
  while (row->Id != kRootId) {
    FolderPathEntry entry{row->Id, row->Name, row->Path, 1, 1, 0, row->QueryTime};
    collected.push_back(entry);
    const std::wstring parentId = row->ParentId;
    if (!LoadFolderRow(parentId, row)) return false;
  }
  std::vector<FolderPathEntry> rebuilt{path.front()};
  for (auto it = collected.rbegin(); it != collected.rend() && it + 1 != collected.rend(); ++it) rebuilt.push_back(*it);
  FolderPathEntry target;
  target.Id = request.text;
  rebuilt.push_back(target);
  {
    std::lock_guard guard(viewLock);
    path.swap(rebuilt);
  }
  PublishPath();
  return true;
}

bool CCacheManager::ReloadCurFolder() {
  FolderPathEntry& cur = GetCurFolder();
  std::unique_ptr<CacheFolder> row;
  if (!LoadFolderRow(cur.Id, row) && (cur.virtualFolder == 0 || !InsertVirtualRow(cur, row))) {
    if (cur.virtualFolder == 0) PostFolderGone(cur.Id);
    return false;  // the old row stays current
  }
  row->QueryTime = 0;
  {
    std::lock_guard guard(viewLock);
    curFolderItem.swap(row);  // the old row goes with `row`, after the lock
  }
  cur.queryTime = 0;
  cur.Name = curFolderItem->Name;
  cur.Path = curFolderItem->Path;
  lastSearchMode = 0;
  return true;
}

// A folder that may be missing from Cache.db gets a minimal row.
bool CCacheManager::InsertVirtualRow(const FolderPathEntry& cur, std::unique_ptr<CacheFolder>& row) {
  row = std::make_unique<CacheFolder>();
  row->Id = cur.Id;
  row->Name = cur.Name;
  row->NamePath = cur.Name;
  row->Path = cur.Id;
  if (database->Folders().InsertCatalog(*row)) return true;
  row.reset();
  return false;
}

bool CCacheManager::LoadFolderRow(const std::wstring& id, std::unique_ptr<CacheFolder>& row) {
  row.reset();
  CCacheStatement statement;
  if (!database->Folders().QueryCatalogById(id, statement)) return false;
  if (statement.NextRow()) row = ReadCatalogRow(statement.Get());
  return row != nullptr;
}

void CCacheManager::PublishPath() { pathCount.store(static_cast<std::int32_t>(path.size()), std::memory_order_release); }
