/*
 * Clones at the link's own class, so its link fields survive.
 */
#include "Cache/CacheLinkItem.h"

CacheItemPtr CacheLinkItem::Copy() const { return CacheItemPtr(new CacheLinkItem(*this)); }
