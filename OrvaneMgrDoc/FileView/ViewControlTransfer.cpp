#include <filesystem>
#include <system_error>
#include <utility>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Manager/CCacheManager.h"
#include "FileView/CViewControl.h"
#include "Log/Log.h"
#include "PlugInContract/DownloadRecords.h"
#include "PlugInContract/IApplication.h"
#include "Untils/Untils.h"
#include "plat/LocalPath.h"

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kUploadFunction[] = L"CViewControl::DoDropFileUp";
constexpr plat::UINT kBoxOkAndClose = 2;

const wchar_t* QuestionText(UploadQuestion question) {
  switch (question) {
    case UploadQuestion::kDeleted:
      return L"所选文件包含已删除文件，是否忽略该文件，并继续上传？";
    case UploadQuestion::kTooBig:
      return L"所选文件包含大于20G的文件，是否忽略该文件，并继续上传？";
    case UploadQuestion::kHidden:
      return L"所选文件包含隐藏的文件，是否忽略该文件，并继续上传？";
  }
  return L"";
}

std::wstring LastPart(const std::wstring& path) {
  std::wstring trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == L'/' || trimmed.back() == L'\\')) trimmed.pop_back();
  const std::size_t cut = trimmed.find_last_of(L"/\\");
  return cut == std::wstring::npos ? trimmed : trimmed.substr(cut + 1);
}

tagDownLoadFireItem FireItem(const ItemOperationRecord& record) {
  tagDownLoadFireItem item;
  item.bFolder = record.folder;
  item.strId = record.key;
  item.strName = record.name;
  item.strParentId = record.parent;
  item.strDigest = record.digest;
  item.strCloudPath = record.cloudPath;
  item.nSize = record.size;
  item.nViewValue1 = record.read;
  item.nViewValue2 = record.style;
  return item;
}

}  // namespace

void CViewControl::SendTransfer(int upload, int mode, const std::wstring& target, const std::wstring& source,
                                const std::vector<ItemOperationRecord>& items, bool notice) {
  if (app_ == nullptr) return;
  tagDownLoadFireParam request;
  request.bUpload = upload;
  request.nEventKind = mode;
  request.strDest = target;
  request.strPath = source;
  request.bNotice = notice ? 1 : 0;
  DownLoadFireItems fireItems;
  fireItems.reserve(items.size());
  for (const ItemOperationRecord& record : items) fireItems.push_back(FireItem(record));
  app_->CustomMessage(kHostTransferRequest, reinterpret_cast<plat::WPARAM>(&request),
                      reinterpret_cast<plat::LPARAM>(&fireItems));
}

void CViewControl::DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) {
  const bool open = std::exchange(openNext_, false) && items.size() == 1 && items.front().folder == 0;
  SendTransfer(0, copy != 0 ? 0 : 2, folder, std::wstring(), items, open);
}

void CViewControl::UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) {
  DoDropFileUp(copy, target, paths);
}

std::set<std::wstring> CViewControl::FolderNames(const std::wstring& folderId) {
  std::set<std::wstring> names;
  if (GetSearchMode() == 0 && GetCategoryMode() == 0 && folderId == currentKey_) {
    for (std::size_t i = 0; i < data_.GetCount(); ++i) {
      if (const CacheItem* item = data_.GetItem(i)) names.insert(item->Name);
    }
    return names;
  }
  // Another folder: its cached rows, read over a connection of our own.
  CCacheDatabase rows(cache_.GetCacheType());
  CacheItemList children;
  if (rows.Open(cache_.GetDbPath())) {
    rows.ReadFolderChildren(folderId, children);
    rows.ReadFileChildren(folderId, children);
  }
  for (const CacheItemPtr& child : children) {
    if (child) names.insert(child->Name);
  }
  return names;
}

bool CViewControl::AskToSkip(UploadQuestion question) { return AskUser(QuestionText(question), kBoxOkAndClose) == 1; }

bool CViewControl::DoDropFileUp(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) {
  MGR_LOG(CLog::kInfo, kUploadFunction, L"DoPaste9");
  const std::wstring targetId = Untils::GetLastPathPart(target);
  MGR_LOG(CLog::kInfo, kUploadFunction, L"DoPaste10");
  bool deleted = false;
  bool tooBig = false;
  bool hidden = false;
  std::vector<ItemOperationRecord> fresh;
  std::vector<ItemOperationRecord> existing;
  const std::set<std::wstring> names = FolderNames(targetId);
  for (const std::wstring& path : paths) {
    std::error_code error;
    const fs::path local = plat::ToFsPath(path);
    const fs::file_status status = fs::status(local, error);
    if (error || !fs::exists(status)) {
      deleted = true;
      continue;
    }
    ItemOperationRecord record;
    record.key = path;
    record.name = LastPart(path);
    if (record.name.starts_with(L'.')) {
      hidden = true;
      continue;
    }
    if (fs::is_directory(status)) {
      record.folder = 1;
    } else {
      const std::uintmax_t size = fs::file_size(local, error);
      if (!error && size >= static_cast<std::uintmax_t>(kMaxUploadBytes)) {
        tooBig = true;
        continue;
      }
    }
    (names.count(record.name) != 0 ? existing : fresh).push_back(std::move(record));
  }
  MGR_LOG(CLog::kInfo, kUploadFunction, L"DoPaste11");
  if (deleted && !AskToSkip(UploadQuestion::kDeleted)) return false;
  if (tooBig && !AskToSkip(UploadQuestion::kTooBig)) return false;
  if (hidden && !AskToSkip(UploadQuestion::kHidden)) return false;
  if (!fresh.empty()) SendTransfer(1, copy != 0 ? 0 : 2, targetId, target, fresh);
  if (!existing.empty()) SendTransfer(1, copy != 0 ? 1 : 3, targetId, target, existing);
  return !fresh.empty() || !existing.empty();
}
