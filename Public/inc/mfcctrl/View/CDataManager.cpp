/*
 * Gives a view its access to the catalogue cache: lookups in the shown list, the current folder
 * and the queueing of edits. Lookups run inside ReadDisplayList and hand out raw item pointers
 * that outlive the callback. Nothing here checks ready_, so callers must do so before they read or
 * keep an item. Without a cache, lookups come back empty and edits return -1. Edits pass to the
 * cache, and the list held there is not touched here.
 */
#include "mfcctrl/View/CDataManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheMoveTarget.h"
#include "Log/Log.h"
#include "plat/Format.h"
#include "plat/Utf16Units.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"
#include "server/src/disk/ContentEditRecords.h"

namespace {

constexpr std::size_t kMaxNameLength = 260;  // UTF-16 units

std::int64_t WholeBytes(double size) {
  if (!(size > 0)) return 0;  // NaN too
  // The largest int64 has no exact double and rounds up to 2^63. Comparing with >= therefore
  // catches every value whose cast would overflow; 1536.7 simply becomes 1536.
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int64_t>::max());
  return size >= kLimit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(size);
}

bool IsBadName(const std::wstring& name) { return name.empty() || name == L"." || name == L".."; }

}  // namespace

// Shared by Contains, FindItem and AnyItem. match runs inside the cache's read, so it should be
// brief.
template <class Match>
CacheItem* CDataManager::FindFirst(const Match& match) const {
  CacheItem* found = nullptr;
  if (cache_ == nullptr) return found;
  cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
    const auto it = std::find_if(items.begin(), items.end(), [&](const CacheItem* item) { return match(*item); });
    if (it != items.end()) found = *it;
  });
  return found;
}

std::size_t CDataManager::GetCount() const {
  std::size_t count = 0;
  if (cache_ != nullptr) cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) { count = items.size(); });
  return count;
}

CacheItem* CDataManager::GetItem(std::size_t index) const {
  CacheItem* item = nullptr;
  if (cache_ == nullptr) return item;
  cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
    // The bounds check and the access share one read, so the list cannot shrink between them; a
    // GetCount made earlier gives no such assurance.
    if (index < items.size()) item = items[index];
  });
  return item;
}

bool CDataManager::Contains(const std::wstring& name) const {
  return FindFirst([&](const CacheItem& item) { return item.Name == name; }) != nullptr;
}

CacheItem* CDataManager::FindItem(const std::wstring& id) const {
  return FindFirst([&](const CacheItem& item) { return item.Id == id; });
}

bool CDataManager::AnyItem(const std::function<bool(const CacheItem&)>& match) const {
  return FindFirst(match) != nullptr;
}

int CDataManager::OpenFolder(const std::wstring& id) {
  // Set before the cache is checked: the current folder changes even when -1 is returned. The name
  // path and path are not touched; the caller sets them separately.
  currentId_ = id;
  if (cache_ == nullptr) return -1;
  cache_->FolderGetter().RequestFolder(id);
  return 0;
}

std::wstring CDataManager::GetThumbnailDir() const { return cache_ != nullptr ? cache_->GetThumbDir() : std::wstring(); }

std::wstring CDataManager::MakeNewFolderName() const {
  // The names are collected in one read, so the search below works on a fixed set and must end.
  // Files are left out: a file called "新建文件夹" does not block the name.
  std::set<std::wstring> folders;
  if (cache_ != nullptr) {
    cache_->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
      for (const CacheItem* item : items) {
        if (item->IsFile == kCacheItemFolder) folders.insert(item->Name);
      }
    });
  }
  std::wstring name = kNewFolderName;
  // With "新建文件夹" and "新建文件夹 (1)" taken, n = 1 fails and n = 2 is returned.
  for (unsigned n = 1; folders.count(name) != 0; ++n) {
    name = plat::CutToUtf16Units(plat::Format(L"%s (%u)", kNewFolderName, n), kMaxNameLength);
  }
  return name;
}

ItemOperationRecord CDataManager::MakeOperationRecord(const CacheItem& item) const {
  ItemOperationRecord record;
  record.folder = item.IsFile == kCacheItemFolder ? 1 : 0;
  record.key = item.Id;
  record.name = item.Name;
  record.parent = item.ParentId;
  // The path ends in the item's Id, not its Name, and starts from currentPath_, so the item must
  // belong to the shown folder.
  record.cloudPath = currentPath_ + L"/" + item.Id;
  record.read = item.BeRead;
  record.style = item.Style;
  // Only a CacheFile has digest and size filled in; for other items both fields keep the record's
  // defaults.
  if (const auto* file = dynamic_cast<const CacheFile*>(&item)) {
    record.digest = file->Digest;
    record.size = WholeBytes(file->ContentSize);
  }
  return record;
}

int CDataManager::NewFolder(const std::wstring& parentId, const tagCreateCatalogParam& request) {
  if (parentId.empty()) {
    MGR_LOG(CLog::kError, L"CDataManager::NewFolder", L"[DataMgr] ID Is Empty.");
    return -1;
  }
  if (cache_ == nullptr) {
    MGR_LOG(CLog::kError, L"CDataManager::NewFolder", L"[DataMgr] CacheMgr Ptr Is Null.");
    return -1;
  }
  return cache_->mkdir(parentId, request);
}

int CDataManager::Rename(const CacheItem& item, const std::wstring& newName, const std::wstring& newPath) {
  // Only empty and dot names are stopped here; length, forbidden characters and duplicates are the
  // caller's concern.
  if (cache_ == nullptr || IsBadName(newName)) return -1;
  // The object's actual type decides which request is built, not its IsFile value.
  if (const auto* file = dynamic_cast<const CacheFile*>(&item)) {
    tagUpdateContentInfoParam request;
    request.contentID = item.Id;
    request.contentName = newName;
    request.path = newPath;
    return cache_->updateFile(*file, request);
  }
  const auto* folder = dynamic_cast<const CacheFolder*>(&item);
  // An item that is neither CacheFile nor CacheFolder, such as a plain CacheItem, cannot be
  // renamed.
  if (folder == nullptr) return -1;
  tagUpdateCatalogInfoParam request;
  request.catalogID = item.Id;
  request.catalogName = newName;
  request.path = newPath;
  return cache_->updateCatalogInfo(request, item.ParentId, *folder);
}

int CDataManager::Copy(const std::wstring& targetId, const tagCopyContentCatalogParam& request) {
  return cache_ != nullptr ? cache_->copy(targetId, request) : -1;
}

int CDataManager::MoveList(const tagMoveContentCatalogParam& request, const CacheMoveTarget& target,
                           const std::vector<tagUpdateCatalogInfoParam>& ordinaryFirst) {
  // The result is the cache's own; -1 is added here only for a missing cache.
  return cache_ != nullptr ? cache_->MoveList(request, target, ordinaryFirst) : -1;
}
