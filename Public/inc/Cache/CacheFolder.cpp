/*
 * Clones at the folder's own class, keeping the fields CacheItem lacks.
 */
#include "Cache/CacheFolder.h"

CacheItemPtr CacheFolder::Copy() const { return CacheItemPtr(new CacheFolder(*this)); }
