/*
 * Builds cache items from the service's records, whose numbers arrive as text. There is no failure
 * path: text that does not parse gives 0 and the item is still returned. Fields not assigned keep
 * the defaults of a new item.
 */
#include "Cache/CacheItemConvert.h"

#include <cstdint>
#include <cwchar>
#include <string>

#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

namespace {

// Parsing stops at the first character that is no digit, so "12abc" gives 12; a value beyond 64
// bits is clamped to the nearest limit.
long long NumberIn(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 10); }

short ShortIn(const std::wstring& text) { return static_cast<short>(NumberIn(text)); }

}  // namespace

std::unique_ptr<CacheFolder> FolderFromCatalogInfo(const tagCatalogInfo& info) {
  auto item = std::make_unique<CacheFolder>();
  item->Id = info.catalogID;
  item->Name = info.catalogName;
  item->UpdateTime = info.updateTime;
  item->ParentId = info.parentCatalogID;
  item->Path = info.path;
  // Only the low byte survives: "257" gives 1.
  item->ShareType = static_cast<short>(NumberIn(info.shareType) & 0xFF);
  item->CatalogLevel = static_cast<std::int32_t>(NumberIn(info.catalogLevel));
  item->Style = ShortIn(info.catalogType);
  return item;
}

std::unique_ptr<CacheFile> FileFromContentInfo(const tagContentInfo& info, short style) {
  auto item = std::make_unique<CacheFile>();
  // A double holds whole numbers exactly up to 2^53; larger sizes are rounded.
  item->ContentSize = static_cast<double>(NumberIn(info.contentSize));
  item->Id = info.contentID;
  item->Name = info.contentName;
  item->UpdateTime = info.updateTime;
  item->ParentId = info.parentCatalogId;
  item->Etage = info.fileEtag;
  item->ShareType = ShortIn(info.shareType);
  item->ThumbnailUrl = info.thumbnailURL;
  item->BigThumbnailUrl = info.bigthumbnailURL;
  item->Digest = info.digest;
  item->FileVersion = info.fileVersion;
  item->Style = style;
  return item;
}
