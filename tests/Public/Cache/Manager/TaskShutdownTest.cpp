// Edit tasks left in the manager when it goes: each is freed once, by the manager when no
// reply can reach it any more, else by its late reply.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CCacheUtils.h"
#include "Cache/Manager/CTaskItem.h"
#include "FakeEditService.h"

namespace {

using cachetest::FakeEditService;
using Mode = FakeEditService::Mode;

// A delete through the service whose reply finishes it, or one that fails at once; counts
// its ends.
class CountedTask : public CTaskItem {
 public:
  CountedTask(std::atomic<int>& ended, bool failAtOnce = false) : ended_(ended), failAtOnce_(failAtOnce) {}
  ~CountedTask() override { ++ended_; }

  TaskExecResult Execute(ICatalogEditService& service) override {
    if (failAtOnce_) return FailedAtOnce(-1);
    return FailedAtOnce(service.MgtVirDirInfo(MgtVirDirInfoReq{}, &Reply, this));
  }

 private:
  static void Reply(int status, const MgtVirDirInfoRsp& reply) { FromRecord<CountedTask>(reply)->Finish(status); }

  std::atomic<int>& ended_;
  const bool failAtOnce_;
};

// A manager that is never started, whose edit calls go to the test's service; the test
// runs its worker's steps.
class FakeEditManager : public CCacheManager {
 public:
  explicit FakeEditManager(FakeEditService& service) { utils = std::make_unique<CCacheUtils>(service); }
  void RunWorkerStep() { utils->ProcessOne(); }
};

// A task never issued and one done but not yet applied are freed with the manager; one
// whose reply is still due is left to that reply, which frees it when it comes.
TEST(TaskShutdownTest, LeftTasksAreFreedByTheManagerOrTheirLateReply) {
  FakeEditService service;
  service.mode = Mode::Held;
  std::atomic<int> ended{0};
  {
    FakeEditManager manager(service);
    manager.AddTask(new CountedTask(ended));        // issued: its reply is held
    manager.AddTask(new CountedTask(ended, true));  // failed at once: done
    manager.AddTask(new CountedTask(ended));        // never issued
    manager.RunWorkerStep();
    manager.RunWorkerStep();
    ASSERT_EQ(service.Calls().size(), 1u);
  }
  EXPECT_EQ(ended.load(), 2);
  service.CompleteHeld();
  EXPECT_EQ(ended.load(), 3);
}

// Replies arriving on the service's threads while the manager goes: every task ends once.
TEST(TaskShutdownTest, RepliesRacingTheManagersEndFreeEachTaskOnce) {
  constexpr int kIssued = 40;
  constexpr int kQueued = 5;
  FakeEditService service;
  service.mode = Mode::Worker;
  std::atomic<int> ended{0};
  {
    FakeEditManager manager(service);
    for (int i = 0; i < kIssued + kQueued; ++i) manager.AddTask(new CountedTask(ended));
    for (int i = 0; i < kIssued; ++i) manager.RunWorkerStep();
  }
  service.JoinWorkers();
  EXPECT_EQ(ended.load(), kIssued + kQueued);
}

// A task that wants no result is the worker's alone: the manager never lists it, so it is
// destroyed once, by the worker.
TEST(TaskShutdownTest, TaskWantingNoResultIsDestroyedByTheWorkerOnly) {
  class Discarded : public CountedTask {
   public:
    using CountedTask::CountedTask;
    bool NoResultWanted() const override { return true; }
  };
  FakeEditService service;
  service.mode = Mode::Inline;
  std::atomic<int> ended{0};
  {
    FakeEditManager manager(service);
    manager.AddTask(new Discarded(ended));
    manager.RunWorkerStep();
    EXPECT_EQ(ended.load(), 1);
  }
  EXPECT_EQ(ended.load(), 1);
}

}  // namespace
