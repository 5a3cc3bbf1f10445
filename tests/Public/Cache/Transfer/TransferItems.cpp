/*
 * Builds cache items and lists for the transfer tests and finds them by id.
 */
#include "TransferItems.h"

namespace xfertest {

CacheItemPtr Item(short kind, const std::wstring& id, const std::wstring& name) {
  CacheItemPtr item = NewCacheItem(kind);
  item->Id = id;
  item->Name = name;
  return item;
}

CacheItemList Items(CacheItemPtr a, CacheItemPtr b, CacheItemPtr c) {
  CacheItemList list;
  // Goes through pointers because initializer list elements are const and can't be moved from.
  for (CacheItemPtr* item : {&a, &b, &c}) {
    // Find dereferences every element, so nulls stay out.
    if (*item) list.push_back(std::move(*item));
  }
  return list;
}

CacheItem* Find(const CacheItemList& items, const std::wstring& id) {
  for (const CacheItemPtr& item : items) {
    if (item->Id == id) return item.get();
  }
  return nullptr;
}

std::wstring VirtualId(int n) {
  const std::wstring digits = std::to_wstring(n);
  // Pads with a valid hexadecimal digit: 7 gives 31 A's, then 7.
  return L"VID_" + std::wstring(32 - digits.size(), L'A') + digits;
}

}  // namespace xfertest
