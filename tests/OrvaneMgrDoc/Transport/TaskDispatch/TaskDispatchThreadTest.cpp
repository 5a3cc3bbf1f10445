#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "FakeTransportHost.h"
#include "TaskTrees.h"
#include "Transport/TaskDispatch/CTaskDispatch.h"

namespace {

constexpr auto kBound = std::chrono::seconds(30);

QueuedTaskItem OneFile(int id) { return QueuedItem(id, {FileElement(id, 1, L"/d/", L"f", id)}); }

// A pop on an empty queue waits until an item is added from another thread.
TEST(TaskDispatchThreads, PopWaitsForAnAdd) {
  FakeTransportHost host;
  CTaskDispatch dispatch(host);
  auto popped = std::async(std::launch::async, [&] {
    QueuedTaskItem q;
    return dispatch.TaskItem_wait_and_pop(q) ? q.Item.TaskItemId : -1;
  });
  ASSERT_TRUE(host.clock.AwaitWaits(1));
  dispatch.AddTaskItem(OneFile(4));
  ASSERT_EQ(popped.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(popped.get(), 4);
}

// Items that do not wait (State not 0) never end a pop's wait: with only such an item queued
// the pop waits without a time-out, and does not look again, until an item that waits comes.
TEST(TaskDispatchThreads, OnlyItemsThatDoNotWaitLeaveThePopWaiting) {
  FakeTransportHost host;
  std::atomic<plat::DWORD> shortest{plat::INFINITE};
  host.clock.ObserveWaits([&](plat::DWORD ms) { shortest = std::min<plat::DWORD>(shortest, ms); });
  CTaskDispatch dispatch(host);
  QueuedTaskItem analysing = OneFile(2);
  analysing.Item.State = TASK_STATE_ANALYSING;
  dispatch.AddTaskItem(analysing);
  auto popped = std::async(std::launch::async, [&] {
    QueuedTaskItem q;
    return dispatch.TaskItem_wait_and_pop(q) ? q.Item.TaskItemId : -1;
  });
  ASSERT_TRUE(host.clock.AwaitWaits(1));
  EXPECT_EQ(popped.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  const std::uint64_t begun = host.clock.WaitsBegun();
  EXPECT_LE(begun, 2u) << "the wake of the add itself may be taken once";
  EXPECT_EQ(popped.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_EQ(host.clock.WaitsBegun(), begun);
  EXPECT_EQ(shortest.load(), plat::INFINITE);

  dispatch.AddTaskItem(OneFile(7));
  ASSERT_EQ(popped.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(popped.get(), 7);
  EXPECT_EQ(dispatch.WaitingCount(), 1u);
}

// Deleting the last queued element of an item that waits without being runnable (State not
// 0) ends the pop's wait: the emptied item is dropped then, not left listed until another
// item comes.
TEST(TaskDispatchThreads, EmptyingAQueuedItemWakesThePop) {
  FakeTransportHost host;
  CTaskDispatch dispatch(host);
  auto popped = std::async(std::launch::async, [&] {
    QueuedTaskItem q;
    return dispatch.TaskItem_wait_and_pop(q);
  });
  const struct StopAtEnd {  // before the future ends: a pop still asleep returns
    CTaskDispatch& queue;
    ~StopAtEnd() { queue.Stop(); }
  } stopAtEnd{dispatch};
  ASSERT_TRUE(host.clock.AwaitWaits(1));
  QueuedTaskItem analysing = OneFile(2);
  analysing.Item.State = TASK_STATE_ANALYSING;
  dispatch.AddTaskItem(analysing);
  ASSERT_TRUE(host.clock.AwaitWaits(2));  // the add's wake taken: asleep again
  ASSERT_TRUE(dispatch.FindAndDelTaskElementOfTaskItem(2, 1));
  ASSERT_EQ(popped.wait_for(kBound), std::future_status::ready) << "the emptied item did not wake the pop";
  EXPECT_FALSE(popped.get());
  EXPECT_EQ(dispatch.WaitingCount(), 0u);
}

// Stop ends a waiting pop, and every later pop returns at once, items or not.
TEST(TaskDispatchThreads, StopEndsTheWaitOfAPop) {
  FakeTransportHost host;
  CTaskDispatch dispatch(host);
  auto popped = std::async(std::launch::async, [&] {
    QueuedTaskItem q;
    return dispatch.TaskItem_wait_and_pop(q);
  });
  ASSERT_TRUE(host.clock.AwaitWaits(1));
  dispatch.Stop();
  ASSERT_EQ(popped.wait_for(kBound), std::future_status::ready);
  EXPECT_FALSE(popped.get());

  dispatch.AddTaskItem(OneFile(1));
  QueuedTaskItem q;
  EXPECT_FALSE(dispatch.TaskItem_wait_and_pop(q));
}

// Adds, pauses, resumes and deletes from two threads while the dispatch thread pops: no
// item is popped twice or lost, emptied items are never run, and the waiting total is
// exactly the bytes of what is left.
TEST(TaskDispatchThreads, ControlWhilePopping) {
  FakeTransportHost host;
  CTaskDispatch dispatch(host);
  constexpr int kItems = 200;
  std::atomic<bool> done{false};
  std::vector<int> popped;
  std::set<int> emptied;
  std::thread popper([&] {
    while (!done) {
      QueuedTaskItem q;
      if (dispatch.TaskItem_wait_and_pop(q)) popped.push_back(q.Item.TaskItemId);
    }
  });
  std::thread adder([&] {
    for (int id = 1; id <= kItems; ++id) dispatch.AddTaskItem(OneFile(id));
  });
  std::thread control([&] {
    for (int round = 0; round < 50; ++round) {
      dispatch.PauseTaskItem(0, true);
      dispatch.ResumeTaskItem(round + 1, false);
      dispatch.ResumeTaskItem(0, true);
      if (dispatch.FindAndDelTaskElementOfTaskItem(round + 1, 1)) emptied.insert(round + 1);
    }
  });
  adder.join();
  control.join();
  done = true;
  dispatch.Stop();
  popper.join();

  ASSERT_TRUE(dispatch.ResumeTaskItem(0, true));
  const std::set<int> unique(popped.begin(), popped.end());
  EXPECT_EQ(unique.size(), popped.size());
  std::int64_t left = 0;
  std::size_t runnable = 0;
  for (int id = 1; id <= kItems; ++id) {
    EXPECT_FALSE(unique.count(id) != 0 && emptied.count(id) != 0) << id;
    if (unique.count(id) == 0 && emptied.count(id) == 0) {
      left += id;
      ++runnable;
    }
  }
  EXPECT_EQ(dispatch.WaitingBytes(), left);
  EXPECT_GE(dispatch.WaitingCount(), runnable);
  EXPECT_LE(dispatch.WaitingCount(), runnable + emptied.size());
}

}  // namespace
