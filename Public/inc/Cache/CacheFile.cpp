/*
 * Clones at the item's real class, so no field is sliced away.
 */
#include "Cache/CacheFile.h"

CacheItemPtr CacheFile::Copy() const { return CacheItemPtr(new CacheFile(*this)); }
