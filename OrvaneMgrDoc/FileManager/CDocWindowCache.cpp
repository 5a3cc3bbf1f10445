#include "FileManager/CDocWindowCache.h"

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "FileManager/DocCacheRecords.h"

void CDocWindowCache::RefreshCurrent() { cache_.SetRefresh(); }

void CDocWindowCache::EnterFolder(const std::wstring& id) { cache_.FolderGetter().RequestFolder(id); }

int CDocWindowCache::DeleteItems(const DocDeleteRequest& request) {
  return cache_.deleteFile(DeleteRecord(request), nullptr);
}

int CDocWindowCache::DeleteList(const DocDeleteRequest& request) {
  return cache_.DeleteList(DeleteRecord(request), ListRecords(request.listItems));
}

int CDocWindowCache::Move(const DocMoveRequest& request) { return cache_.move(MoveRecord(request), MoveTarget(request)); }
