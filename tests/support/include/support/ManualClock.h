#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "plat/Clock.h"
#include "plat/Event.h"

namespace support {

// A clock that only moves when told: Advance moves it, and so does Sleep (the sleeper's own
// time passes at once). A timed wait on it ends when one of its events is set, as a real
// one does, or once Advance has moved the clock to its time; nothing waits for real time.
//
// A test steps a worker thread: it waits until the worker has begun its next wait
// (AwaitWaits), advances the clock, and waits again; AwaitSettled shows that an advance
// short of a wait's time left the wait going. The Await members give up (false) after 10 s
// of real time. Any thread may call any member.
//
// Code that waits on the test's own thread has nobody to advance the clock for it; after
// AdvanceOnWaits, a timed wait that finds none of its events set moves the clock on by its
// time at once and times out, as Sleep does.
class ManualClock final : public plat::Clock {
 public:
  explicit ManualClock(std::uint64_t startTick = 1000, std::int64_t startUnix = 1700000000);

  std::uint64_t TickCount64() override { return ms_.load(); }
  std::int64_t UnixTime() override;
  plat::SYSTEMTIME LocalTime() override;
  void Sleep(plat::DWORD ms) override { Advance(ms); }
  using plat::Clock::WaitAny;
  plat::DWORD WaitAny(std::span<plat::Event* const> events, plat::DWORD ms) override;

  // Moves the clock on and wakes the waits, which end once their time has come.
  void Advance(std::uint64_t ms);
  // From now on a timed wait moves the clock on instead of waiting for Advance.
  void AdvanceOnWaits() { advanceOnWaits_ = true; }
  // Called on the waiting thread for every wait it begins (not those with a time-out of 0),
  // with the wait's time-out, once the wait's end is fixed and before the wait counts as
  // begun: an Advance after the call counts for the wait. Set before any thread waits on the
  // clock.
  void ObserveWaits(std::function<void(plat::DWORD ms)> observer) { observer_ = std::move(observer); }

  // Waits begun so far (every wait but those with a time-out of 0), and those still going.
  std::uint64_t WaitsBegun();
  std::size_t Waiting();
  // Until the count-th wait has begun.
  bool AwaitWaits(std::uint64_t count);
  // Until every wait still going has looked at the clock's present time.
  bool AwaitSettled();

 private:
  struct Waiter;

  std::uint64_t Look(Waiter& waiter);
  void Enter(Waiter& waiter);
  void Leave(Waiter& waiter);
  template <class Condition>
  bool Await(Condition condition);

  std::atomic<std::uint64_t> ms_;
  const std::uint64_t ms0_;
  const std::int64_t unix0_;
  std::atomic<bool> advanceOnWaits_{false};
  std::function<void(plat::DWORD ms)> observer_;

  std::mutex lock_;  // taken before the events' own locks, never the other way
  std::condition_variable changed_;
  std::vector<Waiter*> waiting_;
  std::uint64_t waitsBegun_ = 0;
};

}  // namespace support
