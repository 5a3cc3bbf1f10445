#pragma once

#include <cstdint>
#include <string>

#include "Cache/CacheItem.h"

namespace xfertest {

// A new item of the kind with the id and name.
CacheItemPtr Item(short kind, const std::wstring& id, const std::wstring& name);
CacheItemList Items(CacheItemPtr a, CacheItemPtr b = nullptr, CacheItemPtr c = nullptr);
// The item with the id in the list; null when none.
CacheItem* Find(const CacheItemList& items, const std::wstring& id);

// A virtual id as the transfer engine makes them: "VID_" and 32 hexadecimal digits.
std::wstring VirtualId(int n);

}  // namespace xfertest
