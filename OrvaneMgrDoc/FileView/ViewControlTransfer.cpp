/*
 * Turns downloads and uploads of the view into transfer requests, which all leave through
 * SendTransfer. An upload is first split by the names its target folder holds and by the size
 * limit; the user is then asked about what would be left out, and the rest is sent by mode.
 */
#include <utility>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Manager/CCacheManager.h"
#include "FileView/CViewControl.h"
#include "Log/Log.h"
#include "Untils/Untils.h"
#include "mfcctrl/View/TransferRequests.h"

namespace {

constexpr wchar_t kUploadFunction[] = L"CViewControl::DoDropFileUp";
constexpr plat::UINT kBoxOkAndClose = 2;

}  // namespace

void CViewControl::SendTransfer(int upload, int mode, const std::wstring& target, const std::wstring& source,
                                const std::vector<ItemOperationRecord>& items, bool notice) {
  SendTransferRequest(app_, upload, mode, target, source, items, notice);
}

void CViewControl::DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) {
  // The exchange stands first in the condition, so the wish to open is used up even when the
  // download holds two items or a folder.
  const bool open = std::exchange(openNext_, false) && items.size() == 1 && items.front().folder == 0;
  SendTransfer(0, copy != 0 ? 0 : 2, folder, std::wstring(), items, open);
}

void CViewControl::UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) {
  DoDropFileUp(copy, target, paths);
}

std::set<std::wstring> CViewControl::FolderNames(const std::wstring& folderId) {
  std::set<std::wstring> names;
  // In a search or category the shown list is not the content of one folder, so it can't be used
  // for the names.
  if (GetSearchMode() == 0 && GetCategoryMode() == 0 && folderId == currentKey_) {
    for (std::size_t i = 0; i < data_.GetCount(); ++i) {
      if (const CacheItem* item = data_.GetItem(i)) names.insert(item->Name);
    }
    return names;
  }
  // Another folder: its cached rows, read over a connection of our own.
  CCacheDatabase rows(cache_.GetCacheType());
  CacheItemList children;
  // When the database does not open, the set stays empty and no name counts as already present.
  if (rows.Open(cache_.GetDbPath())) {
    rows.ReadFolderChildren(folderId, children);
    rows.ReadFileChildren(folderId, children);
  }
  for (const CacheItemPtr& child : children) {
    if (child) names.insert(child->Name);
  }
  return names;
}

bool CViewControl::AskToSkip(UploadQuestion question) { return AskUser(UploadQuestionText(question), kBoxOkAndClose) == 1; }

bool CViewControl::DoDropFileUp(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) {
  MGR_LOG(CLog::kInfo, kUploadFunction, L"DoPaste9");
  const std::wstring targetId = Untils::GetLastPathPart(target);
  MGR_LOG(CLog::kInfo, kUploadFunction, L"DoPaste10");
  const UploadSplit split = SplitUploadPaths(paths, FolderNames(targetId), kMaxUploadBytes);
  MGR_LOG(CLog::kInfo, kUploadFunction, L"DoPaste11");
  // The request carries the folder's id as its target and the whole id path in its source
  // argument.
  return SendUploadSplit(
      split, copy, [this](UploadQuestion question) { return AskToSkip(question); },
      [&](int mode, const std::vector<ItemOperationRecord>& items) { SendTransfer(1, mode, targetId, target, items); });
}
