#pragma once

#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "plat/WinTypes.h"

class CCacheDatabase;
class ICacheCatalog;

// What the transfer state store and the merge of its entries need of the cache manager
// that owns the store. Called on the thread of the store operation, mostly while it holds
// the store's lock: an implementation must not call back into the store.
class ITransferCacheOwner {
 public:
  virtual ~ITransferCacheOwner() = default;

  // Cache.db of the cache thread; null while it is not open.
  virtual CCacheDatabase* Database() = 0;
  // The folder's CatalogInfo row as a new folder item; null when there is none.
  virtual CacheItemPtr LoadFolderRow(const std::wstring& folderId) = 0;
  // Set after rows were inserted into Cache.db.
  virtual void SetDatabaseChanged() = 0;
  // Takes every item of the list, emptied, to free it later on the cache's release thread.
  virtual void ReleaseItems(CacheItemList& items) = 0;
  // The next transfer-state pass of the cache thread runs at once.
  virtual void SetRefreshFlag() = 0;
  // Any thread, also under the store's lock: the store's entries changed (an item added,
  // a state or a progress reported, an id replaced), so the cache thread's next
  // transfer-state pass has something to look at.
  virtual void StoreChanged() {}
  // The category of a file name's extension, as the side-bar configuration gives it.
  virtual short FileStyle(const std::wstring& name) = 0;
  // The ParentId of the item's row, asked from the cache thread with a wait of at most
  // timeoutMs; empty when nothing answered in time or there is no row.
  virtual std::wstring QueryParentId(const std::wstring& itemId, plat::DWORD timeoutMs) = 0;
  // The cache's synchronous questions of the folder-tree listing (never asked on the cache
  // thread); null when the owner answers none.
  virtual ICacheCatalog* Catalog() = 0;
  // Any thread: the finished transfers of the store go to window from now on.
  virtual void SetTransferWindow(plat::HWND /*window*/) {}
};
