#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFolder.h"

// A public account (kind 2), a row of PubAccInfo. The subscription plug-in's cache fills
// it; the others only copy and free it.
struct CachePubAccItem : CacheFolder {
  CachePubAccItem() : CacheFolder(kCacheItemPubAcc) {}
  CacheItemPtr Copy() const override;
  // The same copy, typed.
  std::unique_ptr<CachePubAccItem> CopyAccount() const;

  std::wstring PubAccount;
  std::wstring Desc;
  std::wstring ThumbURL;
  std::wstring BigThumbURL;
  std::wstring TwoDimCode;
  std::wstring SuffixUrl;
  std::int32_t Thumbnail = 0;  // low 16 bits 1: the logo was downloaded
  short ShareLev = 0;          // 1: always shown under my subscriptions
  short Status = 0;
  short RecommFlag = 0;  // 1: recommended
  short SubFlag = 0;     // 1: subscribed
  short ReadStatus = 0;  // 2: unread content, 1: read
  std::int32_t SortType = 0;  // display order, ascending
  short Pending = 0;  // not stored: 1 while a subscribe or cancel of the account is in flight

 private:
  CachePubAccItem(const CachePubAccItem&) = default;
};

// A list of accounts; it owns every item in it.
using PubAccList = std::vector<std::unique_ptr<CachePubAccItem>>;
