#pragma once

#include <string>
#include <vector>

#include "Cache/CacheItem.h"

namespace gettertest {

// Items with the fields the sorts and list operations read; the caller owns them.
CacheItemPtr Folder(const std::wstring& id, const std::wstring& name);
CacheItemPtr File(const std::wstring& id, const std::wstring& name, double size = 0);
CacheItemPtr Link(const std::wstring& id, bool other, int browse, const std::wstring& created = {});

// The Ids of the items, in order.
std::vector<std::wstring> Ids(const std::vector<CacheItem*>& items);
std::vector<std::wstring> Ids(const CacheItemList& items);
std::vector<CacheItem*> Pointers(const CacheItemList& items);
std::vector<const CacheItem*> ConstPointers(const CacheItemList& items);

}  // namespace gettertest
