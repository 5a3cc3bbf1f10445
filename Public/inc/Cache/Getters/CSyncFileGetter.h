#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Getters/FolderTreeNode.h"
#include "Cache/Getters/ICacheCatalog.h"
#include "plat/Clock.h"
#include "server/src/disk/CatalogListRecords.h"

// Lists a cloud folder and everything below it straight from the service (SyncLsAll, one
// call per folder), depth first, the files of a folder before its subfolders. Blocks the
// calling thread (a transfer engine thread) while the service answers; takes no lock. A
// folder that fails is asked again after 50 ms of the clock, three calls in all.
//
// cancel may be null; when it holds 1 the walk ends with failure at the next check (before
// each file, before each subfolder, after a failed call). Only its owner sets it, to 1,
// through std::atomic_ref, while a walk may read it.
class CSyncFileGetter {
 public:
  explicit CSyncFileGetter(plat::Clock& clock = plat::ProcessClock()) : clock_(clock) {}
  virtual ~CSyncFileGetter() = default;
  CSyncFileGetter(const CSyncFileGetter&) = delete;
  CSyncFileGetter& operator=(const CSyncFileGetter&) = delete;

  // Lists the folder the request names into node and recurses into every subfolder; true
  // when the whole tree below node was listed. What was listed before a failure stays.
  bool ListFolder(const tagGetDiskParam& request, FolderTreeNode& node, int* cancel);
  // One folder's entries, without recursion: 0, or the last call's failure (the lists are
  // emptied before each retry).
  int ListOnce(tagGetDiskParam& request, tagGetDiskRet& result, int* cancel);

 private:
  bool Cancelled(int* cancel) const { return cancel && std::atomic_ref<int>(*cancel).load() == 1; }

  plat::Clock& clock_;
};

// The request that lists one folder: MSISDN, catalogID and path of the folder, the first
// page of 200, folders and files sorted by "1", direction "0", catalogue type "-1".
tagGetDiskParam TreeListingRequest(const std::wstring& account, const std::wstring& folderId,
                                   const std::wstring& path);

// Lists the cloud tree of a folder for a download: the caller has put the folder's own item
// into root; the account comes from the cache that holds the folder. 0 on success, -1 on
// failure (the nodes listed so far stay in root).
int ListCloudTreeForDownload(const std::wstring& folderId, FolderTreeNode& root, int* cancel,
                             ICacheCatalog& cache);

// The current server records of the entries of one folder whose ids are listed, as new
// items appended to folders and files (the caller owns them; files get NamePath = the
// folder's Path + "/" + Id and the side-bar category of icons.ini as Style). Nothing when the folder id or the ids are empty, when the cache
// does not know the folder, or when the listing fails three times.
void QueryCloudItemsById(const std::wstring& folderId, ICacheCatalog& cache, const std::vector<std::wstring>& ids,
                         CacheItemList& folders, CacheItemList& files);

// The cache's name path of the item with separator in place of each "/", a "/" at the very
// end dropped; empty when the cache did not answer in time.
std::wstring GetNamePathSync(ICacheCatalog& cache, const std::wstring& itemId, const std::wstring& separator);
