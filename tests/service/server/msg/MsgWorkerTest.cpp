#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "plat/Event.h"
#include "server/src/msg/MsgAttachmentWorker.h"

namespace {

// Jobs run one after another in the order posted, on the worker's thread.
TEST(MsgWorker, RunsJobsInOrder) {
  CMsgAttachmentWorker worker;
  std::mutex lock;
  std::vector<int> order;
  plat::Event last(plat::Event::Mode::Manual);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(worker.Post([&, i] {
      std::lock_guard guard(lock);
      order.push_back(i);
      if (i == 4) last.Set();
    }));
  }
  ASSERT_EQ(last.Wait(10000), plat::WAIT_OBJECT_0);
  std::lock_guard guard(lock);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The queue is bounded while a job is under way; Stop returns within its bound even then,
// drops what waits, and the worker takes nothing more.
TEST(MsgWorker, BoundedQueueAndStop) {
  plat::Event started(plat::Event::Mode::Manual);
  plat::Event release(plat::Event::Mode::Manual);
  std::atomic<int> dropped{0};
  std::atomic<bool> finished{false};
  {
    CMsgAttachmentWorker worker;
    ASSERT_TRUE(worker.Post([&] {
      started.Set();
      release.Wait(10000);
      finished = true;
    }));
    ASSERT_EQ(started.Wait(10000), plat::WAIT_OBJECT_0);
    for (std::size_t i = 0; i < CMsgAttachmentWorker::kMaxQueued; ++i) {
      ASSERT_TRUE(worker.Post([&] { ++dropped; }));
    }
    EXPECT_FALSE(worker.Post([&] { ++dropped; }));

    worker.Stop(50);  // the blocked job outlasts the bound
    EXPECT_FALSE(finished.load());
    EXPECT_FALSE(worker.Post([&] { ++dropped; }));
    release.Set();
  }
  EXPECT_EQ(dropped.load(), 0);
}

}  // namespace
