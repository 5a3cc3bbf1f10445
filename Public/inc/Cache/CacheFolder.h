#pragma once

#include <cstdint>
#include <string>

#include "Cache/CacheItem.h"

// A folder (kind 0): a row of CatalogInfo.
struct CacheFolder : CacheItem {
  CacheFolder() : CacheItem(kCacheItemFolder) {}
  CacheItemPtr Copy() const override;

  std::wstring Path;           // folder ids from the top, "/" between them, in step with NamePath
  std::int64_t QueryTime = 0;  // seconds since 1970 of the last listing of the children; 0 never
  std::int32_t BeModified = 0;
  std::int32_t SortInfo = 0;
  std::int32_t CatalogLevel = 0;
  short IsComplete = 0;

 protected:
  explicit CacheFolder(short kind) : CacheItem(kind) {}
  CacheFolder(const CacheFolder&) = default;
};
