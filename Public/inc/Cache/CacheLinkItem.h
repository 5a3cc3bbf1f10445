#pragma once

#include <cstdint>
#include <string>

#include "Cache/CacheItem.h"

// A share link (kind 3, or 4 when other is set), built from the service's link list.
struct CacheLinkItem : CacheItem {
  explicit CacheLinkItem(bool other = false) : CacheItem(other ? kCacheItemLinkOther : kCacheItemLink) {}
  CacheItemPtr Copy() const override;

  std::wstring CreateTime;
  std::int32_t BrowseCount = 0;
  std::int32_t DownloadCount = 0;
  std::int32_t SaveCount = 0;
  std::wstring Password;  // the link's extraction code
  std::wstring Address;
  std::int32_t LinkFlag = 0;

 private:
  CacheLinkItem(const CacheLinkItem&) = default;
};
