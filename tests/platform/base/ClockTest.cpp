#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"

using namespace plat;

namespace {

// A wait on the manual clock outlives advances short of its time and ends with a time-out
// on the advance that reaches it; an event set before then ends it as set.
TEST(ManualClock, TimedWaitEndsOnTheAdvanceThatReachesItsTime) {
  support::ManualClock clock;
  Event event(Event::Mode::Auto);
  std::atomic<DWORD> result{WAIT_FAILED};
  auto waitOn = [&] { return std::thread([&] { result = clock.WaitAny({&event}, 15000); }); };

  std::thread first = waitOn();
  ASSERT_TRUE(clock.AwaitWaits(1));
  clock.Advance(14999);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_EQ(clock.Waiting(), 1u);
  event.Set();
  first.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);

  std::thread second = waitOn();
  ASSERT_TRUE(clock.AwaitWaits(2));
  clock.Advance(14999);
  clock.Advance(1);
  second.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  EXPECT_FALSE(event.IsSet());
}

// A wait of 0 only looks; one of INFINITE ends only with an event, however far the clock
// moves; an event already set is taken at once.
TEST(ManualClock, ZeroAndInfiniteWaits) {
  support::ManualClock clock;
  Event event(Event::Mode::Manual);
  EXPECT_EQ(clock.WaitAny({&event}, 0), WAIT_TIMEOUT);
  EXPECT_EQ(clock.WaitsBegun(), 0u);

  std::atomic<DWORD> result{WAIT_FAILED};
  std::thread waiter([&] { result = clock.WaitAny({&event}, INFINITE); });
  ASSERT_TRUE(clock.AwaitWaits(1));
  clock.Advance(50ull * 24 * 3600 * 1000);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_EQ(clock.Waiting(), 1u);
  event.Set();
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_TRUE(clock.Wait(event, 1000));
}

// A worker pausing between passes on the manual clock runs one pass per advance of its
// pause, and its owner's stop ends the pause at once without moving the clock.
TEST(ManualClock, StopSignalWaitsOnTheClock) {
  support::ManualClock clock;
  std::atomic<int> passes{0};
  Thread worker("clock-worker");
  ASSERT_TRUE(worker.Start([&](StopSignal& stop) {
    while (!stop.WaitFor(1000, clock)) ++passes;
  }));
  for (int pass = 1; pass <= 3; ++pass) {
    ASSERT_TRUE(clock.AwaitWaits(static_cast<std::uint64_t>(pass)));
    EXPECT_EQ(passes, pass - 1);
    clock.Advance(1000);
  }
  ASSERT_TRUE(clock.AwaitWaits(4));
  const std::uint64_t before = clock.TickCount64();
  worker.RequestStop();
  EXPECT_TRUE(worker.Join(10000));
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(clock.TickCount64(), before);
}

// The fake clock moves only when told, including through its Sleep; its tick wraps at 32
// bits and its wall time follows the milliseconds it moved.
TEST(ManualClock, MovesOnlyWhenTold) {
  support::ManualClock clock(0xFFFFFFF0u, 1000);
  clock.Sleep(15000);
  EXPECT_EQ(clock.TickCount() - 0xFFFFFFF0u, 15000u);
  EXPECT_EQ(clock.TickCount64(), 0xFFFFFFF0ull + 15000u);
  EXPECT_EQ(clock.UnixTime(), 1015);
  const SYSTEMTIME local = clock.LocalTime();
  const SYSTEMTIME expected = ToLocalSystemTime(1015);
  EXPECT_EQ(local.wSecond, expected.wSecond);
  EXPECT_EQ(local.wMilliseconds, 0);
}

// The process clock is the real one unless a test put another in its place for a scope.
TEST(ProcessClock, FollowsTheScope) {
  EXPECT_EQ(&ProcessClock(), &SystemClock());
  support::ManualClock clock;
  {
    support::ProcessClockScope scope(clock);
    EXPECT_EQ(&ProcessClock(), &clock);
    EXPECT_EQ(ProcessClock().TickCount64(), 1000u);
  }
  EXPECT_EQ(&ProcessClock(), &SystemClock());
}

// The system clock's wait is a real timed wait that an event ends early.
TEST(SystemClock, WaitsInRealTime) {
  Clock& clock = SystemClock();
  Event event(Event::Mode::Auto, true);
  EXPECT_EQ(clock.WaitAny({&event}, INFINITE), WAIT_OBJECT_0);
  const std::uint64_t start = clock.TickCount64();
  EXPECT_FALSE(clock.Wait(event, 30));
  EXPECT_GE(clock.TickCount64() - start, 29u);
}

}  // namespace
