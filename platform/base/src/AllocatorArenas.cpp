/*
 * Caps the C library's malloc arenas, raising counts below 1 to 1.
 */
#include "plat/AllocatorArenas.h"

#include <malloc.h>

#include <algorithm>

namespace plat {

bool LimitAllocatorArenas(int count) { return mallopt(M_ARENA_MAX, std::max(count, 1)) == 1; }

}  // namespace plat
