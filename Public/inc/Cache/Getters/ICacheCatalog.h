#pragma once

#include <string>

#include "Cache/CacheItem.h"

// What the folder-tree listing needs of the cache that holds a folder (its cache manager
// implements it). Called from the transfer engine's threads, never from the cache thread.
class ICacheCatalog {
 public:
  virtual ~ICacheCatalog() = default;

  // The cache's signed-in account, sent as MSISDN.
  virtual std::wstring GetAccount() = 0;
  // The cached item of the id, a new one the caller owns; null when the cache has none or
  // did not answer in time.
  virtual CacheItemPtr QueryItemSync(const std::wstring& id) = 0;
};
