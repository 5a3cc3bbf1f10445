#include "ManagerFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "FakeTransferService.h"
#include "ScriptedTask.h"
#include "Transport/TransportItem/CTransportItem.h"

namespace {

// A running item of two 10-byte download files whose tasks wait in a pool stand-in, and a
// dispatch queue whose count and bytes the test sets.
class CountsTest : public ManagerTest {
 protected:
  CountsTest() {
    clock_.AdvanceOnWaits();
    seams_.makeTask = [this](const TaskElementRecord&) -> std::unique_ptr<CTransportTask> {
      return std::make_unique<ScriptedTask>(Manager(), service_, journal_, ScriptedTask::Script{});
    };
    seams_.submitTask = [this](std::unique_ptr<CTransportTask>& task) {
      pool.push_back(std::move(task));
      return true;
    };
    seams_.queuedItemCount = [this] { return queuedItems.load(); };
    seams_.queuedWaitingBytes = [this] { return waitingBytes.load(); };
    seams_.refreshDiskSpace = [this] { ++idlePasses; };
  }

  void SetUp() override { ASSERT_TRUE(InitManager()); }

  void RunItem() {
    QueuedTaskItem queued;
    queued.Item.TaskItemId = 8;
    queued.Item.Upload = 0;
    for (int index = 1; index <= 2; ++index) {
      TaskElementRecord& element = queued.Queue[index];
      element.TaskItemId = 8;
      element.TaskIndex = index;
      element.ElementName = L"e" + std::to_wstring(index);
      element.TotalSize = 10;
      queued.Item.TotalSize += 10;
    }
    ASSERT_TRUE(Manager().ExecuteTaskItem(queued));
    ASSERT_EQ(2u, pool.size());
  }

  // The first task reports bytes done at a speed.
  void Progress(std::int64_t bytes, double speed) {
    CTransportTask& task = *pool.front();
    task.SetElementState(TASK_STATE_RUNNING);
    task.ProgressDelta = bytes;
    task.Speed = speed;
    task.Item->UpdateProgress(task);
  }

  // Until the speed text reads text; 10 s of real time at most.
  bool AwaitSpeedText(const std::wstring& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SpeedText() != text && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return SpeedText() == text;
  }

  // Until the idle watch woke count times; 10 s of real time at most.
  bool AwaitIdlePasses(int count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (idlePasses.load() < count && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return idlePasses.load() >= count;
  }

  std::wstring SpeedText() {
    std::wstring text;
    EXPECT_TRUE(Manager().GetTotalSpeedText(text));
    return text;
  }

  FakeTransferService service_;
  std::shared_ptr<TaskJournal> journal_ = std::make_shared<TaskJournal>();
  std::vector<std::unique_ptr<CTransportTask>> pool;
  std::atomic<int> queuedItems{0};
  std::atomic<std::int64_t> waitingBytes{0};
  std::atomic<int> idlePasses{0};  // wake-ups of the restore thread's idle watch
};

// Totals sum the running items' speed and bytes left; the time left adds the waiting bytes
// and cuts the fraction: 30,000,000 bytes at 1,000,000 bytes per second are 30 s.
TEST_F(CountsTest, TotalsAndTimeLeft) {
  RunItem();
  Progress(5, 1000000);
  Manager().RefreshTotals();
  EXPECT_EQ(L"976.56KB/S", SpeedText());
  plat::DWORD seconds = 7;
  waitingBytes = 30000000 - 15;
  EXPECT_TRUE(Manager().GetLeftTime(seconds));
  EXPECT_EQ(30u, seconds);
  waitingBytes = 30000000 - 15 + 999999;
  EXPECT_TRUE(Manager().GetLeftTime(seconds));
  EXPECT_EQ(30u, seconds);
}

// Without speed, or with nothing left, there is no time left.
TEST_F(CountsTest, NoTimeLeftWithoutSpeedOrBytes) {
  plat::DWORD seconds = 7;
  EXPECT_FALSE(Manager().GetLeftTime(seconds));
  EXPECT_EQ(0u, seconds);
  waitingBytes = 30000000;
  seconds = 7;
  EXPECT_FALSE(Manager().GetLeftTime(seconds));
  EXPECT_EQ(0u, seconds);
  EXPECT_EQ(L"0B/S", SpeedText());
}

// The count is running plus waiting items. Its fall to 0 sets the all-done event once,
// which wakes the idle watch, and zeroes the totals; a count that stays 0 (paused items
// only) does not set it again.
TEST_F(CountsTest, FallToZeroSignalsAllDoneOnce) {
  RunItem();
  Progress(5, 2048);
  queuedItems = 2;
  EXPECT_EQ(3, Manager().RefreshTaskCount());
  // A count above 0 has the event thread refresh the totals.
  ASSERT_TRUE(AwaitSpeedText(L"2.00KB/S"));
  EXPECT_FALSE(Manager().AllDoneEvent().IsSet());

  queuedItems = 0;
  ASSERT_TRUE(Manager().ReleaseRunningItem(8));
  EXPECT_EQ(0, Manager().RefreshTaskCount());
  EXPECT_TRUE(AwaitIdlePasses(1));
  EXPECT_EQ(L"0B/S", SpeedText());
  waitingBytes = 100;
  plat::DWORD seconds = 7;
  EXPECT_FALSE(Manager().GetLeftTime(seconds));

  EXPECT_EQ(0, Manager().RefreshTaskCount());
  // A later fall wakes the watch once more, and only once.
  queuedItems = 1;
  EXPECT_EQ(1, Manager().RefreshTaskCount());
  queuedItems = 0;
  EXPECT_EQ(0, Manager().RefreshTaskCount());
  EXPECT_TRUE(AwaitIdlePasses(2));
  EXPECT_TRUE(Manager().Stop());
  EXPECT_EQ(2, idlePasses.load());
}

// The copies give the item table by id and the finished list oldest first.
TEST_F(CountsTest, CopiesOfTheLists) {
  for (int id : {5, 2, 9}) Manager().AddTaskItemInfo(ItemRecord(id, TASK_STATE_WAITING));
  for (int id : {7, 3}) Manager().OnTaskItemChanged(ItemRecord(id, TASK_STATE_DONE));
  std::vector<TaskItemRecord> unfinished(1);
  std::vector<TaskItemRecord> finished;
  EXPECT_TRUE(Manager().CopyUnfinishedItems(unfinished));
  EXPECT_TRUE(Manager().CopyFinishedItems(finished));
  std::vector<int> ids;
  for (const auto& item : unfinished) ids.push_back(item.TaskItemId);
  EXPECT_EQ((std::vector<int>{0, 2, 5, 9}), ids);
  ids.clear();
  for (const auto& item : finished) ids.push_back(item.TaskItemId);
  EXPECT_EQ((std::vector<int>{7, 3}), ids);
}

}  // namespace
