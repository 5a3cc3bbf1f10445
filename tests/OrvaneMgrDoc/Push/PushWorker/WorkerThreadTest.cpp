// The push worker: its loop, its bounded stop, and its events going back to the pool.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "Push/PushWorker/EventPool.h"
#include "Push/PushWorker/WorkerThread.h"
#include "support/ManualClock.h"

namespace {

// Until flag holds (within 10 s).
bool Await(const std::function<bool()>& flag) {
  for (int i = 0; i < 2000 && !flag(); ++i) plat::Sleep(5);
  return flag();
}

TEST(WorkerThreadTest, CallsItsFunctionUntilItReturnsTrue) {
  WorkerThread worker;
  std::atomic<int> calls{0};
  ASSERT_TRUE(worker.Create([&](WorkerThread&) { return ++calls == 3; }));
  EXPECT_FALSE(worker.Create([](WorkerThread&) { return true; }));  // one thread per worker
  ASSERT_TRUE(Await([&] { return worker.Stopping(); }));
  EXPECT_TRUE(worker.Stop(5000));
  EXPECT_EQ(calls.load(), 3);
  EXPECT_TRUE(worker.Release(5000));
  // Released, it can run again.
  ASSERT_TRUE(worker.Create([&](WorkerThread&) { return ++calls == 4; }));
  ASSERT_TRUE(Await([&] { return worker.Stopping(); }));
  EXPECT_TRUE(worker.Release(5000));
  EXPECT_EQ(calls.load(), 4);
}

// A stop ends the function's sleep on the clock at once: nobody advances the manual clock.
TEST(WorkerThreadTest, StopEndsASleepAtOnce) {
  support::ManualClock clock;
  WorkerThread worker(clock);
  std::atomic<bool> woke{false};
  ASSERT_TRUE(worker.Create([&](WorkerThread& self) {
    woke = self.Sleep(300000);
    return false;
  }));
  ASSERT_TRUE(clock.AwaitWaits(1));
  EXPECT_TRUE(worker.Stop(5000));
  EXPECT_TRUE(woke.load());
  EXPECT_EQ(clock.TickCount64(), 1000u);  // the clock did not move
}

// A function that does not come back within the bound: Stop says so, and Release keeps the
// events with the thread until it has ended.
TEST(WorkerThreadTest, StopIsBounded) {
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  WorkerThread worker;
  ASSERT_TRUE(worker.Create([&](WorkerThread&) {
    started = true;
    while (!release) plat::Sleep(5);
    return true;
  }));
  const std::size_t pooled = EventPool::Instance().Pooled();
  ASSERT_TRUE(Await([&] { return started.load(); }));
  EXPECT_FALSE(worker.Stop(120));
  EXPECT_FALSE(worker.Release(60));
  EXPECT_EQ(EventPool::Instance().Pooled(), pooled);
  release = true;
  EXPECT_TRUE(worker.Release(5000));
  EXPECT_EQ(EventPool::Instance().Pooled(), pooled + 2);
}

TEST(EventPoolTest, GivenEventsComeBackReset) {
  EventPool pool;
  std::unique_ptr<plat::Event> event = pool.Take();
  event->Set();
  plat::Event* held = event.get();
  pool.Give(std::move(event));
  EXPECT_EQ(pool.Pooled(), 1u);
  std::unique_ptr<plat::Event> again = pool.Take();
  EXPECT_EQ(again.get(), held);
  EXPECT_FALSE(again->IsSet());
  EXPECT_EQ(pool.Pooled(), 0u);
  pool.Give(nullptr);
  EXPECT_EQ(pool.Pooled(), 0u);
}

}  // namespace
