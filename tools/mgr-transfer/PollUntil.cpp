/*
 * Asks the condition before it looks at the time, so a limit of 0 still asks once.
 */
#include "PollUntil.h"

#include <cstdint>

bool PollUntil(plat::Clock& clock, const std::function<bool()>& done, plat::DWORD ms, plat::DWORD stepMs) {
  const std::uint64_t start = clock.TickCount64();
  while (!done()) {
    if (clock.TickCount64() - start >= ms) return false;
    clock.Sleep(stepMs);
  }
  return true;
}
