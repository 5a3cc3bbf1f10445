#pragma once

#include <time.h>

namespace XLOGGER {

// The CLOCK_MONOTONIC time ms milliseconds from now, as the timed waits on the ring's lock
// and read event take it.
timespec MonotonicDeadline(unsigned ms);

}  // namespace XLOGGER
