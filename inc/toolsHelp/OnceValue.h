#pragma once

#include <string>

#include "plat/Clock.h"

// The once value of signed requests: the last 6 digits of (Unix seconds + tick count),
// ".", and the last 5 characters of the tick count 10 ms later as a signed 32-bit number,
// for example 409616.53422. Sleeps 10 ms on clock.
std::wstring MakeOnceValue(plat::Clock& clock);
