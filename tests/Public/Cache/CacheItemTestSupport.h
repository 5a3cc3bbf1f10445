#pragma once

#include <string>

#include "Cache/CacheItem.h"

namespace cachetest {

// Every field of the item, its class's own fields included, as one line of text.
std::wstring Dump(const CacheItem& item);

// Every string empty and every number 0, the kind aside.
bool IsCleared(const CacheItem& item);

// Sets every field of the item, its class's own fields included, to a value derived from
// seed that no other field of it and no other seed shares.
void Fill(CacheItem& item, int seed);

}  // namespace cachetest
