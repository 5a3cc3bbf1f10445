/*
 * Builds small cache items for the tests and flattens item lists into ids or raw pointers that the
 * assertions can compare. Each builder sets just the fields passed in, or derived from them, and
 * hands the new item to its caller. The pointer lists own nothing, so the item list must outlive
 * them.
 */
#include "GetterTestItems.h"

#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CacheLinkItem.h"

namespace gettertest {

CacheItemPtr Folder(const std::wstring& id, const std::wstring& name) {
  auto item = std::make_unique<CacheFolder>();
  item->Id = id;
  item->Name = name;
  return item;
}

CacheItemPtr File(const std::wstring& id, const std::wstring& name, double size) {
  auto item = std::make_unique<CacheFile>();
  item->Id = id;
  item->Name = name;
  item->ContentSize = size;
  return item;
}

// One number fills all three counts, so a link made with browse 5 sorts alike under the browse,
// download and save keys.
CacheItemPtr Link(const std::wstring& id, bool other, int browse, const std::wstring& created) {
  auto item = std::make_unique<CacheLinkItem>(other);
  item->Id = id;
  item->Name = id;
  item->BrowseCount = browse;
  item->DownloadCount = browse;
  item->SaveCount = browse;
  item->CreateTime = created;
  return item;
}

std::vector<std::wstring> Ids(const std::vector<CacheItem*>& items) {
  std::vector<std::wstring> ids;
  for (const CacheItem* item : items) ids.push_back(item->Id);
  return ids;
}

std::vector<std::wstring> Ids(const CacheItemList& items) { return Ids(Pointers(items)); }

// Keeps list order, so a stable sort of the result shows ties in their original places.
std::vector<CacheItem*> Pointers(const CacheItemList& items) {
  std::vector<CacheItem*> pointers;
  for (const CacheItemPtr& item : items) pointers.push_back(item.get());
  return pointers;
}

std::vector<const CacheItem*> ConstPointers(const CacheItemList& items) {
  std::vector<const CacheItem*> pointers;
  for (const CacheItemPtr& item : items) pointers.push_back(item.get());
  return pointers;
}

}  // namespace gettertest
