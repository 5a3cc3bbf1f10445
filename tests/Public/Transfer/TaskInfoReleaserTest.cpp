#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Transfer/CTaskInfoReleaser.h"
#include "Transfer/FileTaskInfo.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

class TaskInfoReleaserTest : public ::testing::Test {
 protected:
  tagTaskInfo* NewRequest(const char* name) {
    return NewFileTaskInfo(plat::FromUtf8(dir_.File(name)), false, 0).release();
  }

  // DeleteTaskInfo on a thread of its own, whose 5 s wait the test runs out.
  bool DeleteAfterWait(tagTaskInfo*& request) {
    bool result = false;
    const std::uint64_t begun = clock_.WaitsBegun();
    std::thread caller([&] { result = releaser_.DeleteTaskInfo(request); });
    EXPECT_TRUE(clock_.AwaitWaits(begun + 1));
    clock_.Advance(CTaskInfoReleaser::kFinishWaitMs);
    caller.join();
    return result;
  }

  support::TempDir dir_;
  support::ManualClock clock_;
  CTaskInfoReleaser releaser_{clock_, L"TaskInfoReleaserTest", L"no worker"};
};

// A record that has ended, or has no finished event, is freed at once.
TEST_F(TaskInfoReleaserTest, EndedRecordIsFreedAtOnce) {
  tagTaskInfo* none = nullptr;
  EXPECT_FALSE(releaser_.DeleteTaskInfo(none));

  tagTaskInfo* ended = NewRequest("a");
  ended->SignalFinished();
  EXPECT_TRUE(releaser_.DeleteTaskInfo(ended));
  EXPECT_EQ(nullptr, ended);

  tagTaskInfo* eventless = NewRequest("b");
  eventless->m_hFinished.reset();
  EXPECT_TRUE(releaser_.DeleteTaskInfo(eventless));
  EXPECT_EQ(nullptr, eventless);
  EXPECT_EQ(0u, releaser_.Deferred());
}

// A record still in use after 5 s is queued; the worker keeps it through passes of 5 s and
// a pause of 1 s until the library signals its end, frees it then and ends; the next
// deferral starts a new worker.
TEST_F(TaskInfoReleaserTest, RecordInUseIsFreedByTheWorkerAfterItsEnd) {
  tagTaskInfo* busy = NewRequest("a");
  tagTaskInfo* const held = busy;
  EXPECT_TRUE(DeleteAfterWait(busy));
  EXPECT_EQ(held, busy);
  EXPECT_EQ(1u, releaser_.Deferred());

  // The worker's first pass: the 5 s wait runs out, the record goes back; then the pause.
  ASSERT_TRUE(clock_.AwaitWaits(2));
  clock_.Advance(CTaskInfoReleaser::kFinishWaitMs);
  ASSERT_TRUE(clock_.AwaitWaits(3));
  EXPECT_EQ(1u, releaser_.Deferred());
  clock_.Advance(CTaskInfoReleaser::kPassPauseMs);

  // The second pass sees the end.
  ASSERT_TRUE(clock_.AwaitWaits(4));
  held->SignalFinished();
  ASSERT_TRUE(clock_.AwaitWaits(5));
  EXPECT_EQ(0u, releaser_.Deferred());
  clock_.Advance(CTaskInfoReleaser::kPassPauseMs);

  tagTaskInfo* next = NewRequest("b");
  tagTaskInfo* const nextHeld = next;
  EXPECT_TRUE(DeleteAfterWait(next));
  ASSERT_TRUE(clock_.AwaitWaits(7));
  nextHeld->SignalFinished();
  ASSERT_TRUE(clock_.AwaitWaits(8));
  EXPECT_EQ(0u, releaser_.Deferred());
  EXPECT_TRUE(releaser_.Stop(10000));
}

// A record still in use when the stop begins is taken from the worker and freed by the
// stop once the library ends it; one that never ends within the bound stays queued.
TEST_F(TaskInfoReleaserTest, StopFreesTheQueuedRecordsAsTheyEnd) {
  tagTaskInfo* busy = NewRequest("a");
  tagTaskInfo* const held = busy;
  EXPECT_TRUE(DeleteAfterWait(busy));
  ASSERT_TRUE(clock_.AwaitWaits(2));  // the worker's first pass

  bool stopped = false;
  std::thread stopper([&] { stopped = releaser_.Stop(10000); });
  // The stop's own wait holds the record: none queued, none with the worker.
  for (int i = 0; i < 1000 && releaser_.Deferred() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(0u, releaser_.Deferred());
  held->SignalFinished();
  stopper.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(0u, releaser_.Deferred());

  CTaskInfoReleaser bounded{clock_, L"TaskInfoReleaserTest", L"no worker"};
  tagTaskInfo* never = NewRequest("b");
  tagTaskInfo* const neverHeld = never;
  const std::uint64_t begun = clock_.WaitsBegun();
  std::thread caller([&] { EXPECT_TRUE(bounded.DeleteTaskInfo(never)); });
  ASSERT_TRUE(clock_.AwaitWaits(begun + 1));
  clock_.Advance(CTaskInfoReleaser::kFinishWaitMs);
  caller.join();
  EXPECT_FALSE(bounded.Stop(0));
  EXPECT_EQ(1u, bounded.Deferred());
  neverHeld->SignalFinished();  // the destructor frees it now
}

// After the stop a record in use is left to the caller; an ended one is still freed.
TEST_F(TaskInfoReleaserTest, AfterStopRecordInUseStaysWithTheCaller) {
  EXPECT_TRUE(releaser_.Stop(10000));
  tagTaskInfo* busy = NewRequest("a");
  tagTaskInfo* const held = busy;
  EXPECT_FALSE(DeleteAfterWait(busy));
  EXPECT_EQ(held, busy);
  EXPECT_EQ(0u, releaser_.Deferred());
  busy->SignalFinished();
  EXPECT_TRUE(releaser_.DeleteTaskInfo(busy));
  EXPECT_EQ(nullptr, busy);
}

}  // namespace
