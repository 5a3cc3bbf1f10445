/*
 * Translates the window's requests into calls on the catalogue cache, using the DocCacheRecords
 * helpers to build the records for deletes and moves. The cache's result codes are returned
 * unchanged, except for share links, where the code decides who owns the request.
 */
#include "FileManager/CDocWindowCache.h"

#include <cstdint>
#include <memory>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "FileManager/DocCacheRecords.h"

void CDocWindowCache::RefreshCurrent() { cache_.SetRefresh(); }

void CDocWindowCache::EnterFolder(const std::wstring& id) { cache_.FolderGetter().RequestFolder(id); }

int CDocWindowCache::DeleteItems(const DocDeleteRequest& request) {
  return cache_.deleteFile(DeleteRecord(request), nullptr);
}

// The folder and file ids and the one-by-one items travel as separate arguments taken from the
// same request.
int CDocWindowCache::DeleteList(const DocDeleteRequest& request) {
  return cache_.DeleteList(DeleteRecord(request), ListRecords(request.listItems));
}

int CDocWindowCache::Move(const DocMoveRequest& request) { return cache_.move(MoveRecord(request), MoveTarget(request)); }

void CDocWindowCache::DeleteOutLinks(const std::vector<std::wstring>& linkIds, plat::HWND reply, plat::UINT message) {
  auto request = std::make_unique<OutLinkRequest>();
  request->replyWindow = reply;
  request->replyMessage = static_cast<std::int32_t>(message);
  // Queued, the request travels with the answer, whose receiver frees it.
  if (cache_.DeleteOutLink(linkIds, request.get()) == 0) request.release();
}
