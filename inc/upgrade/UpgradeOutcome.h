#pragma once

#include <atomic>
#include <cstdint>

#include "plat/Event.h"

// What a waiter learns of one download, shared by the downloader and its waiter so that a
// waiter that stopped waiting leaves nothing dangling. The downloader stores every report's
// state and counts the reports before it delivers one, and sets ended as its last act; the
// state is final then (2 finished, 3 failed). Any thread.
struct UpgradeOutcome {
  std::atomic<int> state{0};
  std::atomic<std::uint64_t> reports{0};
  plat::Event ended{plat::Event::Mode::Manual};
};
