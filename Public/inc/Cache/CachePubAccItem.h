#pragma once

#include <cstdint>
#include <string>

#include "Cache/CacheFolder.h"

// A public account (kind 2), a row of PubAccInfo. The subscription plug-in's cache fills
// it; the others only copy and free it.
struct CachePubAccItem : CacheFolder {
  CachePubAccItem() : CacheFolder(kCacheItemPubAcc) {}
  CacheItemPtr Copy() const override;

  std::wstring PubAccount;
  std::wstring Desc;
  std::wstring ThumbURL;
  std::wstring BigThumbURL;
  std::wstring TwoDimCode;
  std::wstring SuffixUrl;
  std::int32_t Thumbnail = 0;
  short ShareLev = 0;
  short Status = 0;
  short RecommFlag = 0;
  short SubFlag = 0;
  short ReadStatus = 0;
  std::int32_t SortType = 0;

 private:
  CachePubAccItem(const CachePubAccItem&) = default;
};
