#include "ManagerFixture.h"

#include <deque>

#include "FakeTransferService.h"
#include "ScriptedTask.h"
#include "Transport/TransportItem/CTransportItem.h"

namespace {

// Runs items on the test's thread: tasks play scripts, file tasks go to a pool stand-in
// that keeps them and reports the waiting jobs it is told to.
class DispatchTest : public ManagerTest {
 protected:
  DispatchTest() {
    clock_.AdvanceOnWaits();
    seams_.makeTask = [this](const TaskElementRecord& element) -> std::unique_ptr<CTransportTask> {
      if (element.TaskIndex == unmakeable) return nullptr;
      auto task = std::make_unique<ScriptedTask>(Manager(), service_, journal_, script);
      task->onPrepare = [this](ScriptedTask& t) { t.MaxTrytimes = maxTrytimes; };
      return task;
    };
    seams_.submitTask = [this](std::unique_ptr<CTransportTask>& task) {
      submitted.push_back({task->Element.TaskIndex, clock_.TickCount64()});
      if (onSubmit) onSubmit(*task);
      pool.push_back(std::move(task));
      return true;
    };
    seams_.poolBacklogLow = [this] { return &backlogLow; };
    seams_.poolWaitingJobs = [this] {
      if (waiting.empty()) return 0;
      const int count = waiting.front();
      waiting.pop_front();
      return count;
    };
  }

  void SetUp() override { ASSERT_TRUE(InitManager()); }

  // An item of count elements, files unless folders is set, all downloads.
  static QueuedTaskItem Queued(int count, bool folders = false) {
    QueuedTaskItem queued;
    queued.Item.TaskItemId = 8;
    queued.Item.Upload = 0;
    for (int index = 1; index <= count; ++index) {
      TaskElementRecord& element = queued.Queue[index];
      element.TaskItemId = 8;
      element.TaskIndex = index;
      element.Upload = 0;
      element.IsDirectory = folders ? 1 : 0;
      element.ElementName = L"e" + std::to_wstring(index);
      element.ElementPath = L"/home/u/";
      element.TotalSize = 10;
      queued.Item.TotalSize += 10;
    }
    return queued;
  }

  std::vector<int> SubmittedIndexes() const {
    std::vector<int> indexes;
    for (auto [index, tick] : submitted) indexes.push_back(index);
    return indexes;
  }

  FakeTransferService service_;
  std::shared_ptr<TaskJournal> journal_ = std::make_shared<TaskJournal>();
  ScriptedTask::Script script;
  int maxTrytimes = 0;
  int unmakeable = 0;  // TaskIndex whose task cannot be made
  std::deque<int> waiting;  // answers of the pool's waiting count, then 0
  plat::Event backlogLow{plat::Event::Mode::Auto};
  std::function<void(CTransportTask&)> onSubmit;
  std::vector<std::pair<int, std::uint64_t>> submitted;  // TaskIndex, tick
  std::vector<std::unique_ptr<CTransportTask>> pool;
};

// Each file element goes to the pool in queue order; the item enters the running table.
TEST_F(DispatchTest, FileElementsGoToThePool) {
  EXPECT_TRUE(Manager().ExecuteTaskItem(Queued(3)));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), SubmittedIndexes());
  EXPECT_TRUE(Manager().IsRunningItem(8));
  EXPECT_EQ(1, Manager().RefreshTaskCount());
}

// An element whose task cannot be made is dropped and the item goes on.
TEST_F(DispatchTest, UnmakeableTaskIsDropped) {
  unmakeable = 2;
  EXPECT_TRUE(Manager().ExecuteTaskItem(Queued(3)));
  EXPECT_EQ((std::vector<int>{1, 3}), SubmittedIndexes());
}

// With 10 or more jobs waiting in the pool the next element waits in steps of 1000 ms;
// with 9 it goes on at once. The pool's backlog running low meanwhile ends the step at once.
TEST_F(DispatchTest, PoolBacklogHoldsTheNextElement) {
  struct Case {
    std::deque<int> waiting;
    bool backlogLow;
    std::uint64_t secondAfter;
  } cases[] = {{{9}, false, 0}, {{10, 12, 9}, false, 2000}, {{10}, false, 1000}, {{10, 9}, true, 0},
               {{10, 10, 9}, true, 1000}};
  for (Case& c : cases) {
    submitted.clear();
    waiting = c.waiting;
    if (c.backlogLow) backlogLow.Set();
    Manager().ExecuteTaskItem(Queued(2));
    ASSERT_EQ(2u, submitted.size());
    EXPECT_EQ(c.secondAfter, submitted[1].second - submitted[0].second) << c.waiting.front();
  }
}

// An item paused while its elements are handed over stops after the element being handed
// over; the others stay in its queue.
TEST_F(DispatchTest, PauseWhileSubmittingStopsTheItem) {
  onSubmit = [](CTransportTask& task) {
    if (task.Element.TaskIndex == 2) task.Item->SetTaskItemState(TASK_STATE_PAUSED);
  };
  EXPECT_TRUE(Manager().ExecuteTaskItem(Queued(5)));
  EXPECT_EQ((std::vector<int>{1, 2}), SubmittedIndexes());
  const QueuedTaskItem left = pool.front()->Item->Queued();
  EXPECT_EQ(1u, left.Queue.count(3));
  EXPECT_EQ(1u, left.Queue.count(5));
}

// An item no longer in the running table (deleted meanwhile) stops the same way.
TEST_F(DispatchTest, ReleasedItemStops) {
  onSubmit = [this](CTransportTask&) { Manager().ReleaseRunningItem(8); };
  EXPECT_TRUE(Manager().ExecuteTaskItem(Queued(3)));
  EXPECT_EQ(std::vector<int>{1}, SubmittedIndexes());
}

// Folder tasks run in place: a failed run is retried 1000 ms later while TryTimes stays
// within MaxTrytimes, then the element commits its outcome.
TEST_F(DispatchTest, FolderTaskRetries) {
  struct Case {
    int maxTrytimes;
    std::vector<bool> runs;
    std::size_t expectedRuns;
    int state;
    int tryTimes;
  } cases[] = {
      {0, {false}, 1, TASK_STATE_FAILED, 1},
      {2, {false}, 3, TASK_STATE_FAILED, 3},
      {2, {false, true}, 2, TASK_STATE_DONE, 1},
      {0, {true}, 1, TASK_STATE_DONE, 0},
  };
  for (const Case& c : cases) {
    journal_ = std::make_shared<TaskJournal>();
    maxTrytimes = c.maxTrytimes;
    script.runSucceeds = c.runs;
    Manager().ExecuteTaskItem(Queued(1, true));
    EXPECT_TRUE(submitted.empty());
    const std::vector<std::uint64_t> runs = journal_->Ticks(L"Transfer");
    ASSERT_EQ(c.expectedRuns, runs.size()) << c.maxTrytimes;
    for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(1000u, runs[i] - runs[i - 1]);
    const std::vector<TaskJournal::Commit> commits = journal_->Commits();
    ASSERT_EQ(1u, commits.size());
    EXPECT_EQ(c.state, commits[0].state);
    EXPECT_EQ(c.tryTimes, commits[0].tryTimes);
    EXPECT_EQ(1, journal_->Destroyed());
  }
}

// A folder task that is not prepared ends done when it says so, else failed for good,
// without a run.
TEST_F(DispatchTest, UnpreparedFolderTask) {
  script.prepareResult = false;
  for (bool succeeded : {true, false}) {
    journal_ = std::make_shared<TaskJournal>();
    script.succeedWhenUnprepared = succeeded;
    Manager().ExecuteTaskItem(Queued(1, true));
    EXPECT_TRUE(journal_->Ticks(L"Transfer").empty());
    ASSERT_EQ(1u, journal_->Commits().size());
    EXPECT_EQ(succeeded ? TASK_STATE_DONE : TASK_STATE_FAILED, journal_->Commits()[0].state);
  }
}

}  // namespace
