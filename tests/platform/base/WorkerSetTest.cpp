#include <gtest/gtest.h>

#include <atomic>

#include "plat/WorkerSet.h"

using namespace plat;

// StopAll asks every running worker to stop and joins them: cooperative bodies end in time.
TEST(WorkerSet, StopAllStopsAndJoinsRunningWorkers) {
  WorkerSet workers("set-test");
  std::atomic<int> ended{0};
  Event started(Event::Mode::Manual);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(workers.Start([&](StopSignal& stop) {
      started.Set();
      while (!stop.WaitFor(5)) {
      }
      ++ended;
    }));
  }
  ASSERT_EQ(started.Wait(5000), WAIT_OBJECT_0);
  EXPECT_TRUE(workers.StopAll(5000));
  EXPECT_EQ(ended.load(), 3);
}

// The wait is bounded: a worker that ignores the stop makes StopAll report false and stays
// owned, so a later StopAll joins it once it ends.
TEST(WorkerSet, OverrunningWorkerStaysOwned) {
  WorkerSet workers("set-test");
  Event release(Event::Mode::Manual);
  ASSERT_TRUE(workers.Start([&](StopSignal&) { release.Wait(INFINITE); }));
  EXPECT_FALSE(workers.StopAll(30));
  release.Set();
  EXPECT_TRUE(workers.StopAll(5000));
}

// A worker may start another one from its body: the set's lock is not held while it runs.
TEST(WorkerSet, WorkerMayStartAnother) {
  WorkerSet workers("set-test");
  Event second(Event::Mode::Manual);
  ASSERT_TRUE(workers.Start([&](StopSignal&) { workers.Start([&](StopSignal&) { second.Set(); }); }));
  EXPECT_EQ(second.Wait(5000), WAIT_OBJECT_0);
  EXPECT_TRUE(workers.StopAll(5000));
}
