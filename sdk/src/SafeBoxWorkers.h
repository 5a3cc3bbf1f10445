#pragma once

#include "plat/WorkerSet.h"

namespace sdk {

// The owner of the safe-box workers, one per request. A worker's request cannot be
// interrupted: it ends within the HTTP layer's time-outs, sooner once the engines refuse
// requests. StopAllInstance waits for them; the library's unload does too.
plat::WorkerSet& SafeBoxWorkers();

}  // namespace sdk
