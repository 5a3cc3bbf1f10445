#include "Cache/Transfer/TransferStateCode.h"
#include "ControlFixture.h"
#include "Transport/TransportItem/CTransportItem.h"

namespace view_deletes {

ShareDelRequest Request(std::wstring id) {
  ShareDelRequest request;
  request.id = std::move(id);
  return request;
}

// A folder upload of /src/top: sub (2) holds a (3) and b (4); c (5) lies in top itself.
QueuedTaskItem FolderUpload(int id) {
  std::vector<TaskElementRecord> elements = {
      FolderElement(id, 1, L"/src/", L"top", 2),   FolderElement(id, 2, L"/src/top/", L"sub", 2),
      FileElement(id, 3, L"/src/top/sub/", L"a", 10), FileElement(id, 4, L"/src/top/sub/", L"b", 20),
      FileElement(id, 5, L"/src/top/", L"c", 30),
  };
  for (TaskElementRecord& e : elements) {
    e.ElementId = L"u" + std::to_wstring(id) + L"-" + std::to_wstring(e.TaskIndex);
    e.ParentId = e.TaskIndex == 1 ? L"P" : L"u" + std::to_wstring(id) + L"-1";
  }
  elements[2].ParentId = elements[3].ParentId = L"u" + std::to_wstring(id) + L"-2";
  QueuedTaskItem queued = QueuedItem(id, elements);
  queued.Item.RootElementId = elements[0].ElementId;
  queued.Item.RootParentId = L"P";
  queued.Item.DesPath = L"P";
  return queued;
}

class ViewDeletesTest : public ControlTest {};

// A folder inside a waiting folder upload leaves with everything below it: its elements
// leave the item's queue, their rows go, and the folder's entry leaves its store. The rest
// of the item stays.
TEST_F(ViewDeletesTest, FolderInsideAWaitingUpload) {
  AddWaiting(FolderUpload(1));
  Show(FolderUpload(1).Queue.at(2));
  Manager().SyncDelTaskElement({Request(L"u1-2")});
  EXPECT_EQ((std::vector<std::wstring>{L"top", L"c"}), ElementRowNames(1));
  EXPECT_EQ(kDownloadDone, EntryState(ownStore_, 1, L"u1-1", L"u1-2"));
  QueuedTaskItem left;
  ASSERT_TRUE(queue_->TaskItem_wait_and_pop(left));
  std::vector<int> indexes;
  for (const auto& [index, element] : left.Queue) indexes.push_back(index);
  EXPECT_EQ((std::vector<int>{1, 5}), indexes);
  EXPECT_EQ(30, left.Item.TotalSize);
}

// In a running item the element's task is cancelled and the item's bytes shrink.
TEST_F(ViewDeletesTest, FileOfARunningItemIsCancelled) {
  QueuedTaskItem item = FolderUpload(2);
  item.Queue.erase(1);
  item.Queue.erase(2);
  RunItem(item);
  Manager().SyncDelTaskElement({Request(L"u2-4")});
  ASSERT_NE(nullptr, PoolTask(2, 4));
  EXPECT_TRUE(PoolTask(2, 4)->Cancelled.load());
  EXPECT_FALSE(PoolTask(2, 3)->Cancelled.load());
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"c"}), ElementRowNames(2));
  EXPECT_EQ(40, PoolTask(2, 3)->Item->Record().TotalSize);
}

// The root of an item deletes the whole item, rows included.
TEST_F(ViewDeletesTest, RootDeletesTheItem) {
  AddWaiting(FolderUpload(3));
  Manager().SyncDelTaskElement({Request(L"u3-1")});
  EXPECT_TRUE(ElementRowNames(3).empty());
  EXPECT_EQ(-1, RowState(3));
  EXPECT_EQ(-1, TableState(3));
  EXPECT_EQ(0u, queue_->WaitingCount());
}

// A folder whose parent still has a virtual id in the rows leaves the store under the
// parent's real id; a request by a virtual id finds the element under its real one.
TEST_F(ViewDeletesTest, VirtualIdsAreReplaced) {
  QueuedTaskItem item = FolderUpload(4);
  for (int index : {2, 5}) item.Queue.at(index).ParentId = L"VID_top";
  item.Queue.at(5).ElementId = L"real-c";
  AddWaiting(item);
  TaskElementRecord shown = item.Queue.at(2);
  shown.ParentId = L"real-top";
  Show(shown);
  Manager().ReplaceToRealID(L"P", L"VID_top", L"real-top", false);
  Manager().ReplaceToRealID(L"real-top", L"VID_c", L"real-c", false);
  Manager().SyncDelTaskElement({Request(L"u4-2"), Request(L"VID_c")});
  EXPECT_EQ(kDownloadDone, EntryState(ownStore_, 1, L"real-top", L"u4-2"));
  EXPECT_EQ(std::vector<std::wstring>{L"top"}, ElementRowNames(4));
}

// While a folder upload is being built its elements cannot be deleted; other requests of
// the batch go on.
TEST_F(ViewDeletesTest, ElementsOfTheUploadBeingBuiltStay) {
  AddWaiting(FolderUpload(5));
  AddWaiting(FolderUpload(6));
  Manager().Scratch().buildingFolderItem.store(5);
  Manager().SyncDelTaskElement({Request(L"u5-3"), Request(L"unknown"), Request(L"u6-3")});
  EXPECT_EQ(5u, ElementRowNames(5).size());
  EXPECT_EQ(4u, ElementRowNames(6).size());
}

// A failed file of a failed folder download leaves the item's failed elements and its bytes
// leave the item's sizes.
TEST_F(ViewDeletesTest, FailedFileOfAFailedItem) {
  QueuedTaskItem item = FolderUpload(7);
  for (auto& [index, element] : item.Queue) element.Upload = 0;
  TaskElementRecord failed = item.Queue.at(4);
  failed.State = TASK_STATE_FAILED;
  failed.CompletedSize = 5;
  item.Item.Upload = 0;
  item.Item.State = TASK_STATE_FAILED_RETRY;
  item.Item.CompletedSize = 25;
  item.Item.FailedElements[failed.Key()] = failed;
  item.Item.FailedElements[item.Queue.at(3).Key()] = item.Queue.at(3);
  Record(item);
  Manager().SyncDelTaskElement({Request(L"u7-4")});
  TaskItemRecord now;
  ASSERT_TRUE(Manager().GetTaskItemInfo(7, now));
  EXPECT_EQ(40, now.TotalSize);
  EXPECT_EQ(20, now.CompletedSize);
  EXPECT_EQ(1u, now.FailedElements.size());
  EXPECT_EQ(0u, now.FailedElements.count(failed.Key()));
}

}  // namespace view_deletes
