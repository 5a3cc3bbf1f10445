#pragma once

#include <cstdint>
#include <string>

#include "Cache/CacheItem.h"

// A file (kind 1): a row of FileInfo.
struct CacheFile : CacheItem {
  CacheFile() : CacheItem(kCacheItemFile) {}
  CacheItemPtr Copy() const override;

  std::wstring ThumbnailUrl;
  std::wstring BigThumbnailUrl;
  std::wstring Digest;
  std::wstring FileVersion;
  std::int32_t hType = 0;
  std::int32_t Thumbnail = 0;  // thumbnail state

 private:
  CacheFile(const CacheFile&) = default;
};
