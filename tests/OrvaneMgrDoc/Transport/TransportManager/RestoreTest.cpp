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

  void StoreItem(int id, int state, int isDirectory = 1, std::int64_t endTime = 0) {
    TaskItemRecord item = ItemRecord(id, state, 1, L"/home/u/top");
    item.IsDirectory = isDirectory;
    item.EndTime = endTime;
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

// The finished list holds the newest 100, oldest first; an item without files counts as
// all-instant.
TEST_F(RestoreTest, FinishedListKeepsTheNewest) {
  for (int id = 1; id <= 150; ++id) StoreItem(id, TASK_STATE_DONE, 1, 20260101000000LL + id);
  StoreElement(150, 1, TASK_STATE_DONE, L"/home/u/", L"top", 1);
  StoreElement(149, 1, TASK_STATE_DONE, L"/home/u/", L"top", 1);
  StoreElement(149, 2, TASK_STATE_DONE, L"/home/u/top/", L"slow", 0, 3, 3);
  Restore();
  const std::vector<TaskItemRecord> finished = Manager().FinishedItems();
  ASSERT_EQ(100u, finished.size());
  EXPECT_EQ(51, finished.front().TaskItemId);
  EXPECT_EQ(150, finished.back().TaskItemId);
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
