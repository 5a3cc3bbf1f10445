/*
 * Provides a clock that moves when told to, and event waits that time out by it instead of by real
 * time. A blocked WaitAny lists a Waiter from its own stack; Advance sets that waiter's event, and
 * the wait wakes, notes the time and ends or blocks again. lock_ guards the list, the count and
 * the noted times, and changed_ wakes the tests that await them.
 */
#include "support/ManualClock.h"

#include <algorithm>
#include <chrono>

namespace support {

// A blocked wait: set by Advance, and the time it last compared with its own.
struct ManualClock::Waiter {
  plat::Event ticked{plat::Event::Mode::Auto};
  std::uint64_t seenMs = 0;
};

ManualClock::ManualClock(std::uint64_t startTick, std::int64_t startUnix)
    : ms_(startTick), ms0_(startTick), unix0_(startUnix) {}

std::int64_t ManualClock::UnixTime() { return unix0_ + static_cast<std::int64_t>((ms_.load() - ms0_) / 1000); }

plat::SYSTEMTIME ManualClock::LocalTime() {
  const std::uint64_t elapsed = ms_.load() - ms0_;
  return plat::ToLocalSystemTime(unix0_ + static_cast<std::int64_t>(elapsed / 1000),
                                 static_cast<plat::WORD>(elapsed % 1000));
}

// The caller's events come first in the list, so one that is set wins over the time.
plat::DWORD ManualClock::WaitAny(std::span<plat::Event* const> events, plat::DWORD ms) {
  const bool timed = ms != plat::INFINITE;
  // These waits do not block: they poll the events once, and on a time-out the clock itself moves
  // on by ms.
  if (events.empty() || ms == 0 || (timed && advanceOnWaits_)) {
    const plat::DWORD result = plat::WaitForMultiple(events, false, 0, false);
    if (result == plat::WAIT_TIMEOUT) Advance(ms);
    return result;
  }
  const std::uint64_t due = ms_.load() + ms;
  Waiter self;
  std::vector<plat::Event*> watched(events.begin(), events.end());
  watched.push_back(&self.ticked);
  if (observer_) observer_(ms);
  // Listed before the first look at the time, so an Advance from another thread is either seen by
  // Look or has set the event.
  Enter(self);
  plat::DWORD result;
  for (;;) {
    const std::uint64_t now = Look(self);
    const bool late = timed && now >= due;
    result = plat::WaitForMultiple(watched, false, late ? 0 : plat::INFINITE, false);
    // The waiter's own event has the index events.size(), so a mere tick does not pass here.
    if (result - plat::WAIT_OBJECT_0 < events.size()) break;
    if (late) {
      result = plat::WAIT_TIMEOUT;
      break;
    }
  }
  // Must happen before self goes out of scope, since Advance follows the listed pointers.
  Leave(self);
  return result;
}

void ManualClock::Advance(std::uint64_t ms) {
  std::lock_guard hold(lock_);
  ms_ += ms;
  for (Waiter* waiter : waiting_) waiter->ticked.Set();
}

std::uint64_t ManualClock::WaitsBegun() {
  std::lock_guard hold(lock_);
  return waitsBegun_;
}

std::size_t ManualClock::Waiting() {
  std::lock_guard hold(lock_);
  return waiting_.size();
}

bool ManualClock::AwaitWaits(std::uint64_t count) {
  return Await([&] { return waitsBegun_ >= count; });
}

// Settled means that each blocked wait has seen the present time; with nobody waiting it holds at
// once.
bool ManualClock::AwaitSettled() {
  return Await([&] {
    return std::all_of(waiting_.begin(), waiting_.end(), [&](const Waiter* w) { return w->seenMs == ms_.load(); });
  });
}

template <class Condition>
bool ManualClock::Await(Condition condition) {
  std::unique_lock hold(lock_);
  return changed_.wait_for(hold, std::chrono::seconds(10), condition);
}

std::uint64_t ManualClock::Look(Waiter& waiter) {
  std::uint64_t now;
  {
    std::lock_guard hold(lock_);
    now = waiter.seenMs = ms_.load();
  }
  changed_.notify_all();
  return now;
}

void ManualClock::Enter(Waiter& waiter) {
  {
    std::lock_guard hold(lock_);
    waiting_.push_back(&waiter);
    ++waitsBegun_;
  }
  changed_.notify_all();
}

void ManualClock::Leave(Waiter& waiter) {
  {
    std::lock_guard hold(lock_);
    std::erase(waiting_, &waiter);
  }
  changed_.notify_all();
}

}  // namespace support
