#pragma once

#include <cstdint>

// The instant the local calendar time 2014-01-01 01:01:01 denotes on this machine (daylight
// saving by the system's rules), in seconds since 1970-01-01 00:00:00 UTC. Computed once
// when the module loads; any thread. The thumbnail cleaner counts minutes from it.
std::int64_t GetBaseTime2014();

// The same instant computed now from the current time zone (what the load computed).
std::int64_t ComputeBaseTime2014();
