/*
 * Walks a cloud folder tree with blocking service calls and turns the answers into cache items.
 * ListOnce gets one folder's entries, with retries; ListFolder stores them in a tree node and
 * calls itself for each subfolder, so a failure at any depth ends the whole walk.
 * ListCloudTreeForDownload and QueryCloudItemsById build the same kind of request and use a
 * short-lived lister, the first for a full tree, the second to pick single entries out of one
 * folder.
 */
#include "Cache/Getters/CSyncFileGetter.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <utility>

#include "Cache/CacheItemConvert.h"
#include "Cache/Db/LoadConfiger.h"
#include "QuorelSdk/SdkCatalog.h"

namespace {

constexpr int kListCalls = 3;
constexpr plat::DWORD kRetryWaitMs = 50;

// Text that does not start with a number gives 0, as wcstol does.
short ShortOf(const std::wstring& text) { return static_cast<short>(std::wcstol(text.c_str(), nullptr, 10)); }

// Adds a slash only when the path does not end in one: "/a" and "/a/" with id "7" both give
// "/a/7", and an empty path gives "/7".
std::wstring FileNamePath(const std::wstring& folderPath, const std::wstring& id) {
  const bool slashed = !folderPath.empty() && folderPath.back() == L'/';
  return folderPath + (slashed ? L"" : L"/") + id;
}

std::unique_ptr<CacheFile> TreeFile(const tagContentInfo& info, const std::wstring& folderPath) {
  auto file = std::make_unique<CacheFile>();
  file->Id = info.contentID;
  file->Name = info.contentName;
  file->ParentId = info.parentCatalogId;
  file->Digest = info.digest;
  file->ContentSize = std::wcstod(info.contentSize.c_str(), nullptr);
  file->ShareType = ShortOf(info.shareType);
  file->NamePath = FileNamePath(folderPath, file->Id);
  return file;
}

std::unique_ptr<CacheFolder> TreeFolder(const tagCatalogInfo& info) {
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = info.catalogID;
  folder->Name = info.catalogName;
  folder->UpdateTime = info.updateTime;
  folder->ParentId = info.parentCatalogID;
  folder->Path = info.path;
  folder->ShareType = ShortOf(info.shareType);
  folder->CatalogLevel = static_cast<std::int32_t>(std::wcstol(info.catalogLevel.c_str(), nullptr, 10));
  return folder;
}

bool Listed(const std::vector<std::wstring>& ids, const std::wstring& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

int CSyncFileGetter::ListOnce(tagGetDiskParam& request, tagGetDiskRet& result, int* cancel) {
  int status = -1;
  for (int call = 1; call <= kListCalls; ++call) {
    status = SyncLsAll(request, result, cancel);
    // Tested before the clean-up below, so a cancelled walk does not sleep first. After the last
    // failed call the lists keep whatever that call put there, so callers must check the status
    // before using them.
    if (status == 0 || Cancelled(cancel) || call == kListCalls) break;
    // Without this, entries that a failed call had already added could appear twice after the next
    // one.
    result.catalogList.clear();
    result.contentList.clear();
    clock_.Sleep(kRetryWaitMs);
  }
  return status;
}

bool CSyncFileGetter::ListFolder(const tagGetDiskParam& request, FolderTreeNode& node, int* cancel) {
  // A copy, because the loop over the subfolders rewrites path and catalogID for each of them.
  tagGetDiskParam param = request;
  tagGetDiskRet result;
  if (ListOnce(param, result, cancel) != 0) return false;
  // Taken from the node's own item, which is why the item has to be set before a folder is listed.
  // A node without one gives its files paths that start at "/".
  const std::wstring folderPath = node.item ? node.item->Path : std::wstring();
  for (const tagContentInfo& info : result.contentList) {
    if (Cancelled(cancel)) return false;
    node.files.push_back(TreeFile(info, folderPath));
  }
  for (const tagCatalogInfo& info : result.catalogList) {
    // The child joins the tree before it is listed, so after a failure the last child may have its
    // item but only some or none of its entries. The reference stays valid during the recursion,
    // which appends to the child's lists and not to this node's.
    FolderTreeNode& child = node.children.emplace_back();
    child.item = TreeFolder(info);
    param.path = info.path;
    param.catalogID = info.catalogID;
    if (Cancelled(cancel)) return false;
    if (!ListFolder(param, child, cancel)) return false;
  }
  return true;
}

tagGetDiskParam TreeListingRequest(const std::wstring& account, const std::wstring& folderId,
                                   const std::wstring& path) {
  tagGetDiskParam param;
  param.MSISDN = account;
  param.catalogID = folderId;
  param.filterType = L"0";
  param.catalogSortType = L"1";
  param.contentSortType = L"1";
  param.sortDirection = L"0";
  param.startNumber = L"1";
  param.endNumber = L"200";
  param.catalogType = L"-1";
  param.path = path;
  return param;
}

// The root item's Path goes into the request and also starts the NamePath of the root's files;
// without a root item both use an empty path.
int ListCloudTreeForDownload(const std::wstring& folderId, FolderTreeNode& root, int* cancel, ICacheCatalog& cache) {
  const std::wstring path = root.item ? root.item->Path : std::wstring();
  CSyncFileGetter lister;
  return lister.ListFolder(TreeListingRequest(cache.GetAccount(), folderId, path), root, cancel) ? 0 : -1;
}

void QueryCloudItemsById(const std::wstring& folderId, ICacheCatalog& cache, const std::vector<std::wstring>& ids,
                         CacheItemList& folders, CacheItemList& files) {
  if (folderId.empty() || ids.empty()) return;
  std::unique_ptr<CacheFolder> folder;
  // The folder's Path is needed twice below, for the request and for the NamePath of the files, so
  // an unknown folder ends the query here.
  if (!cache.QueryItemSync(folderId, folder) || !folder) return;
  const std::wstring path = folder->Path;
  tagGetDiskParam param = TreeListingRequest(cache.GetAccount(), folderId, path);
  tagGetDiskRet result;
  CSyncFileGetter lister;
  // No cancel flag is passed, so the calling thread waits through all the tries.
  if (lister.ListOnce(param, result, nullptr) != 0) return;
  for (const tagContentInfo& info : result.contentList) {
    if (!Listed(ids, info.contentID)) continue;
    const auto style = static_cast<short>(LoadConfiger::GetInstance().GetFileStyle(info.contentName));
    std::unique_ptr<CacheFile> file = FileFromContentInfo(info, style);
    file->NamePath = FileNamePath(path, file->Id);
    files.push_back(std::move(file));
  }
  for (const tagCatalogInfo& info : result.catalogList) {
    if (Listed(ids, info.catalogID)) folders.push_back(FolderFromCatalogInfo(info));
  }
}

std::wstring GetNamePathSync(ICacheCatalog& cache, const std::wstring& itemId, const std::wstring& separator) {
  std::wstring answer;
  if (!cache.GetNamePathSync(itemId, answer)) return {};
  std::wstring path;
  // With separator " > ", "/a/b/" becomes " > a > b". Only a slash in the very last position is
  // dropped, so "a//" still ends with one separator.
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] != L'/') {
      path += answer[i];
    } else if (i + 1 < answer.size()) {
      path += separator;
    }
  }
  return path;
}
