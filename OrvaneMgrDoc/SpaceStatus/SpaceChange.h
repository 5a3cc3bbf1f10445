#pragma once

#include <cstdint>

// w of Notify 1122: a local change of the free space, such as a completed upload. The sender
// allocates it; the space status takes it over.
struct SpaceChange {
  std::uint64_t size = 0;  // bytes
  bool increase = false;   // true: the free space grows by size
};
