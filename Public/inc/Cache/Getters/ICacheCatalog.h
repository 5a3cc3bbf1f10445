#pragma once

#include <memory>
#include <string>

#include "Cache/CacheFolder.h"

// What the folder-tree listing needs of the cache that holds a folder (its cache manager
// implements it). Called from the transfer engine's threads, never from the cache thread,
// which answers the synchronous questions.
class ICacheCatalog {
 public:
  virtual ~ICacheCatalog() = default;

  // The cache's signed-in account, sent as MSISDN.
  virtual std::wstring GetAccount() = 0;
  // A new copy of the folder's cached row, owned by the caller; false when the cache has
  // none or did not answer within 20 s.
  virtual bool QueryItemSync(const std::wstring& folderId, std::unique_ptr<CacheFolder>& row) = 0;
  // The Path of the item's row, names joined and ended by "/"; false when the cache did not
  // answer within 15 s.
  virtual bool GetNamePathSync(const std::wstring& itemId, std::wstring& path) = 0;
};
