#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Cache/Manager/CCacheUtils.h"
#include "Cache/Manager/CTaskItem.h"
#include "FakeEditService.h"
#include "plat/Event.h"

namespace {

// Notes its name when executed; optionally blocks in Execute until released.
class ProbeTask : public CTaskItem {
 public:
  struct Log {
    std::mutex lock;
    std::vector<std::string> executed;
    std::vector<std::string> destroyed;
    plat::Event changed{plat::Event::Mode::Auto};

    std::vector<std::string> Executed() {
      std::lock_guard guard(lock);
      return executed;
    }
    // Waits until count tasks were executed (at most 10 s).
    bool WaitExecuted(std::size_t count) {
      for (int turn = 0; turn < 1000 && Executed().size() < count; ++turn) changed.Wait(10);
      return Executed().size() >= count;
    }
  };

  ProbeTask(Log& log, std::string name, bool discard = false, plat::Event* gate = nullptr)
      : log_(log), name_(std::move(name)), discard_(discard), gate_(gate) {}
  ~ProbeTask() override {
    std::lock_guard guard(log_.lock);
    log_.destroyed.push_back(name_);
  }

  TaskExecResult Execute(ICatalogEditService&) override {
    {
      std::lock_guard guard(log_.lock);
      log_.executed.push_back(name_);
    }
    log_.changed.Set();
    if (gate_ != nullptr) gate_->Wait(10000);
    Finish(0);
    return {};
  }
  bool NoResultWanted() const override { return discard_; }

 private:
  Log& log_;
  std::string name_;
  bool discard_;
  plat::Event* gate_;
};

// The worker executes tasks in the order they were pushed and destroys only those that
// want no result; the others stay with their owner.
TEST(CacheUtilsTest, ExecutesInOrderAndDropsTasksWithoutResult) {
  cachetest::FakeEditService service;
  ProbeTask::Log log;
  CCacheUtils utils(service);
  ASSERT_TRUE(utils.Start());
  EXPECT_FALSE(utils.Start());
  ProbeTask first(log, "first");
  ProbeTask third(log, "third");
  utils.PushTask(&first);
  utils.PushTask(new ProbeTask(log, "second", true));
  utils.PushTask(&third);
  ASSERT_TRUE(log.WaitExecuted(3));
  EXPECT_EQ(log.Executed(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(utils.Stop(5000));
  EXPECT_TRUE(first.Done());
  std::lock_guard guard(log.lock);
  EXPECT_EQ(log.destroyed, std::vector<std::string>{"second"});
}

// Stop asks the worker to end after its current task: a wait shorter than that task gives
// false, and the tasks still queued are never executed.
TEST(CacheUtilsTest, StopLeavesQueuedTasksUnexecuted) {
  cachetest::FakeEditService service;
  ProbeTask::Log log;
  plat::Event gate(plat::Event::Mode::Manual);
  CCacheUtils utils(service);
  ProbeTask blocking(log, "blocking", false, &gate);
  ProbeTask queued(log, "queued");
  ASSERT_TRUE(utils.Start());
  utils.PushTask(&blocking);
  ASSERT_TRUE(log.WaitExecuted(1));
  utils.PushTask(&queued);
  EXPECT_FALSE(utils.Stop(0));
  gate.Set();
  EXPECT_TRUE(utils.Stop(5000));
  EXPECT_EQ(log.Executed(), std::vector<std::string>{"blocking"});
  EXPECT_EQ(utils.PopTask(), nullptr);
}

}  // namespace
