/*
 * Blocks nonzero waits from threads other than maker_ until Release, so a test can act while they
 * are held; AwaitStarved reports whether one has arrived.
 */
#include "support/StarvingClock.h"

#include <chrono>

namespace support {

plat::DWORD StarvingClock::WaitAny(std::span<plat::Event* const> events, plat::DWORD ms) {
  // A wait of 0 is a poll and passes straight through.
  if (ms != 0 && std::this_thread::get_id() != maker_) {
    std::unique_lock<std::mutex> hold(lock_);
    ++starved_;
    changed_.notify_all();
    changed_.wait(hold, [this] { return released_; });
  }
  return plat::SystemClock().WaitAny(events, ms);
}

bool StarvingClock::AwaitStarved() {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, std::chrono::seconds(30), [this] { return starved_ > 0; });
}

void StarvingClock::Release() {
  std::lock_guard<std::mutex> hold(lock_);
  released_ = true;
  changed_.notify_all();
}

}  // namespace support
