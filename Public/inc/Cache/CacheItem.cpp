/*
 * Turns a kind value known only at run time into an empty item of the matching class.
 */
#include "Cache/CacheItem.h"

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CacheLinkItem.h"
#include "Cache/CachePubAccItem.h"

CacheItemPtr NewCacheItem(short kind) {
  switch (kind) {
    case kCacheItemFolder:
      return std::make_unique<CacheFolder>();
    case kCacheItemFile:
      return std::make_unique<CacheFile>();
    case kCacheItemPubAcc:
      return std::make_unique<CachePubAccItem>();
    case kCacheItemLink:
    case kCacheItemLinkOther:
      // Both link kinds share one class; the flag restores the kind, so 4 passes true and IsFile
      // becomes 4 again.
      return std::make_unique<CacheLinkItem>(kind == kCacheItemLinkOther);
    default:
      return nullptr;
  }
}
