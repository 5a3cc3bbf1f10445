#include "Cache/CachePubAccItem.h"

CacheItemPtr CachePubAccItem::Copy() const { return CacheItemPtr(new CachePubAccItem(*this)); }
