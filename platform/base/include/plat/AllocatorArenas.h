#pragma once

#include "plat/Export.h"

// The C library's allocator gives each thread that allocates while others do an arena of
// its own, up to eight per processor, and keeps what is freed in an arena for that arena's
// later requests. A process of many threads so holds free memory in many arenas, each as
// much as its busiest moment needed, and its resident memory grows long after what it uses
// has levelled off.
namespace plat {

// Lets the process's threads share at most count arenas (at least 1) from now on: threads
// that get theirs later take one of those. Called first in main, before any thread starts,
// it bounds them all. False when the allocator refused.
ORVANE_EXPORT bool LimitAllocatorArenas(int count);

}  // namespace plat
