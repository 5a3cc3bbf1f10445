#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "Transport/Records/TaskRows.h"

namespace {

class RestoreTest : public ManagerTest {
 protected:
  void SetUp() override {
    seams_.addPauseTaskItem = [this](const QueuedTaskItem& queued) {
      paused_.push_back(queued);
      return true;
    };
  }
  // The start-up: Init, whose restore thread loads the rows stored so far.
  void Restore() { ASSERT_TRUE(InitManager()); }

  void StoreItem(int id, int state, int isDirectory = 1, std::int64_t endTime = 0, std::int64_t total = 0,
                 std::int64_t done = 0) {
    TaskItemRecord item = ItemRecord(id, state, 1, L"/home/u/top");
    item.IsDirectory = isDirectory;
    item.EndTime = endTime;
    item.TotalSize = total;
    item.CompletedSize = done;
    ASSERT_TRUE(static_cast<ITaskItemT&>(user_).Insert(ItemToRow(item)));
  }
  // An element of item id; folders with index 1 are the root "/home/u/top".
  void StoreElement(int id, int index, int state, const std::wstring& path, const std::wstring& name, int isDirectory,
                    std::int64_t total = 0, std::int64_t done = 0, const std::wstring& failure = L"") {
    TaskElementRecord element;
    element.TaskItemId = id;
    element.TaskIndex = index;
    element.State = state;
    element.ElementPath = path;
    element.ElementName = name;
    element.ElementId = L"E" + std::to_wstring(id) + L"-" + std::to_wstring(index);
    element.ParentId = L"P";
    element.IsDirectory = isDirectory;
    element.TotalSize = total;
    element.CompletedSize = done;
    element.FailDescription = failure;
    element.ModifyTime = L"20260101120000";
    ASSERT_TRUE(static_cast<ITaskElementT&>(user_).Insert(ElementToRow(element)));
  }
  int StoredItemState(int id) {
    tagTaskItemInfo row;
    row.TASK_ITEM_ID = id;
    EXPECT_TRUE(static_cast<ITaskItemT&>(user_).GetById(row));
    return row.TASK_STATE;
  }

  std::vector<QueuedTaskItem> paused_;
};

// A running folder item comes back paused: its done file is not queued again, the folder
// counts the files left and the bytes already moved, and MODIFYTIME is kept.
TEST_F(RestoreTest, RunningItemComesBackPaused) {
  StoreItem(1, TASK_STATE_RUNNING);
  StoreElement(1, 1, TASK_STATE_RUNNING, L"/home/u/", L"top", 1, 30);
  StoreElement(1, 2, TASK_STATE_DONE, L"/home/u/top/", L"a", 0, 10, 10);
  StoreElement(1, 3, TASK_STATE_RUNNING, L"/home/u/top/", L"b", 0, 20, 5);
  Restore();

  EXPECT_EQ(TASK_STATE_PAUSED, StoredItemState(1));
  ASSERT_EQ(1u, paused_.size());
  const QueuedTaskItem& queued = paused_[0];
  ASSERT_EQ(2u, queued.Queue.size());
  EXPECT_EQ(1u, queued.Queue.count(1));
  ASSERT_EQ(1u, queued.Queue.count(3));
  EXPECT_EQ(TASK_STATE_PAUSED, queued.Queue.at(3).State);
  EXPECT_EQ(L"20260101120000", queued.Queue.at(3).ModifyTime);
  EXPECT_EQ(L"E1-1", queued.Item.RootElementId);
  const TaskElementRecord& root = queued.Item.Folders.at(L"/home/u/top/");
  EXPECT_EQ(1, root.PendingFiles);
  EXPECT_EQ(15, root.CompletedSize);
  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(1, item));
  EXPECT_EQ(TASK_STATE_PAUSED, item.State);
}

// An item's bytes done come back from its elements, not from its row, which a kill may have
// left behind: a done file counts whole (its row may say 0), another what it holds within
// its size (a file that grew since counted more); a failed item likewise, and a finished
// item has all its bytes.
TEST_F(RestoreTest, ProgressIsRebuiltFromTheElements) {
  StoreItem(6, TASK_STATE_RUNNING, 1, 0, 60, 7);
  StoreElement(6, 1, TASK_STATE_RUNNING, L"/home/u/", L"top", 1, 60);
  StoreElement(6, 2, TASK_STATE_DONE, L"/home/u/top/", L"a", 0, 10, 0);
  StoreElement(6, 3, TASK_STATE_RUNNING, L"/home/u/top/", L"b", 0, 20, 35);
  StoreElement(6, 4, TASK_STATE_PAUSED, L"/home/u/top/", L"c", 0, 30, 12);
  StoreItem(7, TASK_STATE_FAILED_RETRY, 1, 0, 30, 0);
  StoreElement(7, 1, TASK_STATE_DONE, L"/home/u/", L"top", 1);
  StoreElement(7, 2, TASK_STATE_DONE, L"/home/u/top/", L"a", 0, 10, 0);
  StoreElement(7, 3, TASK_STATE_FAILED, L"/home/u/top/", L"b", 0, 20, 6, L"网络错误");
  StoreItem(8, TASK_STATE_DONE, 0, 20260101000000LL, 50, 41);
  Restore();

  ASSERT_EQ(1u, paused_.size());
  EXPECT_EQ(42, paused_[0].Item.CompletedSize);
  EXPECT_EQ(20, paused_[0].Queue.at(3).CompletedSize);
  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(6, item));
  EXPECT_EQ(42, item.CompletedSize);
  ASSERT_TRUE(Manager().GetTaskItemInfo(7, item));
  EXPECT_EQ(16, item.CompletedSize);
  const std::vector<TaskItemRecord> finished = Manager().FinishedItems();
  ASSERT_EQ(1u, finished.size());
  EXPECT_EQ(50, finished[0].CompletedSize);
}

// An element that failed for good stays failed when its item comes back paused: the rest
// is queued, and an item with nothing else left comes back as a failed one.
TEST_F(RestoreTest, FinalFailuresAreNotRunAgain) {
  StoreItem(8, TASK_STATE_WAITING);
  StoreElement(8, 1, TASK_STATE_RUNNING, L"/home/u/", L"top", 1);
  StoreElement(8, 2, TASK_STATE_FAILED, L"/home/u/top/", L"big", 0, 5, 0, L"文件超过4G限制");
  StoreElement(8, 3, TASK_STATE_WAITING, L"/home/u/top/", L"small", 0, 5, 0);
  StoreItem(9, TASK_STATE_WAITING, 0);
  StoreElement(9, 1, TASK_STATE_FAILED, L"/home/u/", L"big", 0, 5, 0, L"文件超过4G限制");
  Restore();

  ASSERT_EQ(1u, paused_.size());
  EXPECT_EQ(0u, paused_[0].Queue.count(2));
  EXPECT_EQ(1u, paused_[0].Queue.count(3));
  EXPECT_EQ(1u, paused_[0].Item.FailedElements.count(L"/home/u/top/big"));
  EXPECT_EQ(1, paused_[0].Item.HasFailedFile);
  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(9, item));
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, item.State);
  EXPECT_EQ(1u, item.FailedElements.count(L"/home/u/big"));
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, StoredItemState(9));
}

// A paused item with nothing left is not restored, and its rows stay.
TEST_F(RestoreTest, PausedItemWithAllDoneStaysOut) {
  StoreItem(2, TASK_STATE_PAUSED, 0);
  StoreElement(2, 1, TASK_STATE_DONE, L"/home/u/", L"f", 0, 4, 4);
  Restore();
  EXPECT_TRUE(paused_.empty());
  EXPECT_FALSE(Manager().IsTaskItemExist(2));
  std::vector<tagTaskElementInfo> rows;
  EXPECT_TRUE(user_.GetNotDeletedByTaskItem(rows, 2));
  EXPECT_EQ(1u, rows.size());
}

// Failed items keep the elements a retry can take; one whose failures are all final is left out.
TEST_F(RestoreTest, FailedItemsKeepRetryableElements) {
  StoreItem(3, TASK_STATE_FAILED_RETRY);
  StoreElement(3, 1, TASK_STATE_DONE, L"/home/u/", L"top", 1);
  StoreElement(3, 2, TASK_STATE_FAILED_RETRY, L"/home/u/top/", L"x", 0, 1, 0, L"网络错误");
  StoreItem(4, TASK_STATE_FAILED_RETRY, 0);
  StoreElement(4, 1, TASK_STATE_FAILED_RETRY, L"/home/u/", L"deep", 0, 1, 0, L"目录层级超过20层限制");
  Restore();

  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(3, item));
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, item.State);
  EXPECT_EQ(1, item.HasFailedFile);
  EXPECT_EQ(L"E3-1", item.RootElementId);
  ASSERT_EQ(1u, item.FailedElements.count(L"/home/u/top/x"));
  EXPECT_EQ(TASK_STATE_FAILED, item.FailedElements.at(L"/home/u/top/x").State);
  EXPECT_EQ(L"网络错误", item.FailedElements.at(L"/home/u/top/x").FailDescription);
  EXPECT_FALSE(Manager().IsTaskItemExist(4));
}

// The finished list holds the newest 100, oldest first, each with the time it finished;
// an item without files counts as all-instant.
TEST_F(RestoreTest, FinishedListKeepsTheNewest) {
  constexpr std::int64_t kNewYear2026 = 1767225600;
  for (int id = 1; id <= 150; ++id) StoreItem(id, TASK_STATE_DONE, 1, kNewYear2026 + id);
  StoreElement(150, 1, TASK_STATE_DONE, L"/home/u/", L"top", 1);
  StoreElement(149, 1, TASK_STATE_DONE, L"/home/u/", L"top", 1);
  StoreElement(149, 2, TASK_STATE_DONE, L"/home/u/top/", L"slow", 0, 3, 3);
  Restore();
  const std::vector<TaskItemRecord> finished = Manager().FinishedItems();
  ASSERT_EQ(100u, finished.size());
  EXPECT_EQ(51, finished.front().TaskItemId);
  EXPECT_EQ(150, finished.back().TaskItemId);
  EXPECT_EQ(kNewYear2026 + 150, finished.back().EndTime) << "shown as 1970-01-01 00:00:00";
  EXPECT_EQ(L"E150-1", finished.back().RootElementId);
  EXPECT_EQ(1, finished.back().AllInstant);
  EXPECT_EQ(0, finished[98].AllInstant);
}

// A folder download whose listing had not come is back in the table and listed again.
TEST_F(RestoreTest, ListingIsLoadedAgain) {
  StoreItem(5, TASK_STATE_ANALYSING);
  StoreElement(5, 1, TASK_STATE_ANALYSING, L"/home/u/", L"top", 1);
  Restore();
  TaskItemRecord item;
  ASSERT_TRUE(Manager().GetTaskItemInfo(5, item));
  EXPECT_EQ(TASK_STATE_ANALYSING, item.State);
  EXPECT_EQ(1, item.ListingPending);
  EXPECT_EQ(L"E5-1", item.RootElementId);
  EXPECT_EQ(std::vector<std::wstring>{L"Listing 5 E5-1"}, creator_.AwaitCalls(1));
}

}  // namespace
