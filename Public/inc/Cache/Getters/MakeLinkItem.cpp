/*
 * Turns one link record of the service into a cache item, copying its texts unchanged and parsing
 * its three counters from decimal text.
 */
#include "Cache/Getters/MakeLinkItem.h"

#include <cwchar>
#include <memory>
#include <string>

#include "Cache/CacheLinkItem.h"
#include "server/src/share/OutLinkRecords.h"

namespace {

// Parsing stops at the first non-digit, so "12x" gives 12.
std::int32_t Count(const std::wstring& text) { return static_cast<std::int32_t>(std::wcstol(text.c_str(), nullptr, 10)); }

}  // namespace

CacheItemPtr MakeLinkItem(const tagOutLink& link) {
  auto item = std::make_unique<CacheLinkItem>(link.objType != 1);
  item->Id = link.linkID;
  item->Name = link.lkName;
  item->CreateTime = link.ctTime;
  item->BrowseCount = Count(link.brwTimes);
  item->DownloadCount = Count(link.dlTimes);
  item->SaveCount = Count(link.svTimes);
  item->Password = link.passwd;
  item->Address = link.url;
  return item;
}
