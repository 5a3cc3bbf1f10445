#pragma once

#include "Cache/CacheItem.h"

struct tagOutLink;

// A share-link item from one link of the service's list, owned by the caller: Id, Name,
// creation time, the browse, download and save counts (leading decimal value, 0 when not a
// number), password and address; kind 3 for object type 1, kind 4 for any other.
CacheItemPtr MakeLinkItem(const tagOutLink& link);
