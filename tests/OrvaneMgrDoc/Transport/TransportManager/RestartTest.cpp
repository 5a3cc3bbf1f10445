#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Cache/Transfer/TransferStateCode.h"
#include "ControlFixture.h"
#include "Database/ITaskItemT.h"

namespace {

// A manager over user.db that ends as the program does and is followed by a second one over
// the same store.
class RestartTest : public ControlTest {
 protected:
  void Restart() {
    EXPECT_TRUE(owned_->Stop(10000));
    pool_.clear();
    queue_.reset();
    owned_.reset();
    manager_ = nullptr;
    queue_ = std::make_unique<CTaskDispatch>(Manager());
    ASSERT_TRUE(InitManager());
  }

  std::vector<int> PoppedIndexes() {
    QueuedTaskItem popped;
    EXPECT_TRUE(queue_->TaskItem_wait_and_pop(popped));
    std::vector<int> indexes;
    for (const auto& [index, element] : popped.Queue) indexes.push_back(index);
    return indexes;
  }
};

// After a restart waiting, running and paused items come back paused (rows rewritten) and
// nothing runs by itself; a running item's done file is not queued again; a failed item
// keeps its failure. Each resumed item runs what was left.
TEST_F(RestartTest, ItemsComeBackPausedOrFailed) {
  AddWaiting(Download(1));
  QueuedTaskItem running = Download(2, 3);
  running.Queue.at(2).State = TASK_STATE_DONE;
  RunItem(running);
  ASSERT_TRUE(static_cast<ITaskItemT&>(user_).UpdateState(2, TASK_STATE_RUNNING));
  AddWaiting(Download(3));
  ASSERT_TRUE(Manager().PauseTaskItem(Download(3).Item, false));
  QueuedTaskItem failed = Download(4, 1);
  failed.Item.State = TASK_STATE_FAILED_RETRY;
  failed.Queue.at(1).State = TASK_STATE_FAILED_RETRY;
  failed.Queue.at(1).FailDescription = L"下载文件失败";
  Record(failed);

  Restart();

  EXPECT_EQ(0, Manager().RefreshTaskCount());
  EXPECT_EQ(0u, queue_->WaitingCount());
  for (int id : {1, 2, 3}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(TASK_STATE_PAUSED, TableState(id));
    EXPECT_EQ(TASK_STATE_PAUSED, RowState(id));
    EXPECT_FALSE(Manager().IsRunningItem(id));
    EXPECT_EQ(kDownloadPaused, EntryState(ownStore_, 0, L"P", L"r" + std::to_wstring(id)));
  }
  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(4, item));
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, item.State);
  ASSERT_EQ(1u, item.FailedElements.count(L"/dl/f4-1"));
  EXPECT_EQ(L"下载文件失败", item.FailedElements.at(L"/dl/f4-1").FailDescription);
  EXPECT_EQ(kDownloadFailed, EntryState(ownStore_, 0, L"P", L"r4"));

  for (int id : {1, 2, 3}) EXPECT_TRUE(Manager().ResumeTaskItem(Download(id).Item, false));
  EXPECT_EQ((std::vector<int>{1, 2}), PoppedIndexes());
  EXPECT_EQ((std::vector<int>{1, 3}), PoppedIndexes());
  EXPECT_EQ((std::vector<int>{1, 2}), PoppedIndexes());
}

// The restore thread's idle watch on a clock that moves only when told: every fall of the
// task count to 0 sends the timeline report and refreshes the disk space; a pending
// automatic retry follows 1 s later.
class IdleWatchTest : public ControlTest {
 protected:
  IdleWatchTest() {
    advanceOnWaits_ = false;
    seams_.newEvent = [this](tagNewEventReq& event) {
      std::lock_guard<std::mutex> hold(lock_);
      events_.push_back(event.eventType);
      return 0;
    };
    seams_.refreshDiskSpace = [this] {
      {
        std::lock_guard<std::mutex> hold(lock_);
        ++spaceRefreshes_;
      }
      changed_.notify_all();
    };
  }
  // The manager's threads call the seams above, which use this fixture's members: they stop
  // before the members go.
  ~IdleWatchTest() override {
    if (owned_) owned_->Stop();
  }

  // The task count rises to 1 and falls to 0 again.
  void RunOutOfWork() {
    AddWaiting(Download(++nextId_));
    ASSERT_EQ(1, Manager().RefreshTaskCount());
    QueuedTaskItem popped;
    ASSERT_TRUE(queue_->TaskItem_wait_and_pop(popped));
    ASSERT_EQ(0, Manager().RefreshTaskCount());
  }
  // Until the disk space was refreshed count times (10 s at most).
  bool AwaitSpaceRefreshes(int count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return spaceRefreshes_ >= count; });
  }
  // Until cond holds, moving the clock on in steps of 100 ms (10 s of real time at most).
  template <class Cond>
  bool AdvanceUntil(Cond cond) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > bound) return false;
      clock_.Advance(100);
      std::this_thread::yield();
    }
    return true;
  }
  void AddFailed(int id) {
    QueuedTaskItem failed = Download(id, 1);
    failed.Item.State = TASK_STATE_FAILED_RETRY;
    failed.Item.FailedElements[failed.Queue.at(1).Key()] = failed.Queue.at(1);
    Manager().AddTaskItemInfo(failed.Item);
  }

  void ExpectPromptStop() {
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(Manager().Stop(10000));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
  }

  int nextId_ = 100;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::wstring> events_;
  int spaceRefreshes_ = 0;
};

TEST_F(IdleWatchTest, AllDoneReportsAndRetriesOneSecondLater) {
  TimelineEntry entry;
  entry.Upload = 1;
  entry.ParentId = L"P";
  entry.Name = L"a.txt";
  Manager().AddTimelineEntry(entry);
  AddFailed(7);
  Manager().SetRetryPending(true);
  const std::uint64_t start = clock_.TickCount64();
  RunOutOfWork();
  ASSERT_TRUE(AwaitSpaceRefreshes(1));
  {
    std::lock_guard<std::mutex> hold(lock_);
    EXPECT_EQ(std::vector<std::wstring>{L"1"}, events_);
  }
  ASSERT_TRUE(AdvanceUntil([&] { return TableState(7) == TASK_STATE_WAITING; }));
  EXPECT_GE(clock_.TickCount64() - start, CTransportManager::kRetryDelayMs);
  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(7, item));
  EXPECT_EQ(1, item.AutoRetryCount);
}

// A pause-all under way cancels the pending retry; the next fall to 0 retries nothing.
TEST_F(IdleWatchTest, PauseAllCancelsThePendingRetry) {
  AddFailed(7);
  Manager().SetRetryPending(true);
  std::thread pauseAll([this] { EXPECT_TRUE(Manager().PauseTaskItem({}, true)); });
  // The pause-all holds 2 s of the clock, which stands still meanwhile.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Manager().PauseTaskItem(Download(99).Item, false) && std::chrono::steady_clock::now() < bound)
    std::this_thread::yield();
  RunOutOfWork();
  ASSERT_TRUE(AwaitSpaceRefreshes(1));
  while (Manager().RetryPending() && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
  EXPECT_FALSE(Manager().RetryPending());
  ASSERT_TRUE(AdvanceUntil([&] { return Manager().PauseTaskItem(Download(99).Item, false); }));
  pauseAll.join();
  RunOutOfWork();
  ASSERT_TRUE(AwaitSpaceRefreshes(2));
  clock_.Advance(5 * CTransportManager::kRetryDelayMs);
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, TableState(7));
}

// The stop ends the watch at once, idle or within the retry's delay, on a clock that
// does not move.
TEST_F(IdleWatchTest, StopEndsTheWatchWhileIdle) { ExpectPromptStop(); }

TEST_F(IdleWatchTest, StopEndsTheRetryDelay) {
  Manager().SetRetryPending(true);
  RunOutOfWork();
  ASSERT_TRUE(AwaitSpaceRefreshes(1));
  ExpectPromptStop();
}

}  // namespace
