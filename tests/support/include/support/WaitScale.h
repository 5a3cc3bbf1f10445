#pragma once

#include <chrono>
#include <cstdlib>

namespace support {

// How many times longer than in a plain build a test waits for an event before it gives up.
// CTest sets ORVANE_TEST_WAIT_SCALE for the trees built with a sanitizer, whose programs run
// several times slower; 1 when it is unset.
inline int WaitScale() {
  static const int scale = [] {
    const char* value = std::getenv("ORVANE_TEST_WAIT_SCALE");
    const int parsed = value != nullptr ? std::atoi(value) : 1;
    return parsed >= 1 && parsed <= 20 ? parsed : 1;
  }();
  return scale;
}

template <class Rep, class Period>
std::chrono::duration<Rep, Period> Scaled(std::chrono::duration<Rep, Period> bound) {
  return bound * WaitScale();
}

}  // namespace support
