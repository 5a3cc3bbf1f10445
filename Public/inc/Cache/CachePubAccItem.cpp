#include "Cache/CachePubAccItem.h"

CacheItemPtr CachePubAccItem::Copy() const { return CopyAccount(); }

// The constructor is private, so std::make_unique could not be used here.
std::unique_ptr<CachePubAccItem> CachePubAccItem::CopyAccount() const {
  return std::unique_ptr<CachePubAccItem>(new CachePubAccItem(*this));
}
