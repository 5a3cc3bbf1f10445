#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeTransportHost.h"
#include "TaskTrees.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/TaskDispatch/CTaskDispatch.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

class TaskDispatchTest : public ::testing::Test {
 protected:
  // A file item of one file of size bytes, its row in the store.
  QueuedTaskItem OneFile(int id, std::int64_t size) {
    QueuedTaskItem q = QueuedItem(id, {FileElement(id, 1, L"/home/u/", L"f" + std::to_wstring(id), size)});
    host.TaskItemTable().Insert(ItemToRow(q.Item));
    return q;
  }

  // A folder item "top" holding the files a (100 bytes) and b (50 bytes), its row in the
  // store, with the folder's record among its Folders as a running item leaves it.
  QueuedTaskItem Folder(int id) {
    QueuedTaskItem q = QueuedItem(id, {FolderElement(id, 1, L"/home/u/", L"top", 2),
                                       FileElement(id, 2, L"/home/u/top/", L"a", 100),
                                       FileElement(id, 3, L"/home/u/top/", L"b", 50)});
    q.Item.Folders[L"/home/u/top/"] = q.Queue[1];
    host.TaskItemTable().Insert(ItemToRow(q.Item));
    return q;
  }

  tagTaskItemInfo Row(int id) {
    tagTaskItemInfo row;
    row.TASK_ITEM_ID = id;
    EXPECT_TRUE(host.TaskItemTable().GetById(row));
    return row;
  }

  // Pops until a pop gives nothing or nothing waits (a pop would wait then).
  std::vector<int> PopAll() {
    std::vector<int> ids;
    QueuedTaskItem q;
    while (dispatch.WaitingCount() > 0 && dispatch.TaskItem_wait_and_pop(q)) ids.push_back(q.Item.TaskItemId);
    return ids;
  }

  FakeTransportHost host;
  CTaskDispatch dispatch{host};
};

// The oldest id goes first, whatever the order of the adds, with its record and queue whole.
TEST_F(TaskDispatchTest, PopsInAscendingIdOrder) {
  for (int id : {7, 3, 12}) dispatch.AddTaskItem(OneFile(id, id * 10));
  EXPECT_EQ(dispatch.WaitingCount(), 3u);
  EXPECT_EQ(dispatch.WaitingBytes(), 220);

  QueuedTaskItem q;
  ASSERT_TRUE(dispatch.TaskItem_wait_and_pop(q));
  EXPECT_EQ(q.Item.TaskItemId, 3);
  ASSERT_EQ(q.Queue.size(), 1u);
  EXPECT_EQ(q.Queue.at(1).ElementName, L"f3");
  EXPECT_EQ(dispatch.WaitingBytes(), 190);
  EXPECT_EQ(PopAll(), (std::vector<int>{7, 12}));
  EXPECT_EQ(dispatch.WaitingBytes(), 0);
  EXPECT_EQ(dispatch.WaitingCount(), 0u);
}

// A waiting entry whose state is not 0 is skipped and stays queued with its bytes (alone, it
// leaves the pop waiting: TaskDispatchThreads).
TEST_F(TaskDispatchTest, PassesOverAnItemThatDoesNotWait) {
  QueuedTaskItem analysing = OneFile(2, 10);
  analysing.Item.State = TASK_STATE_ANALYSING;
  dispatch.AddTaskItem(analysing);
  dispatch.AddTaskItem(OneFile(5, 20));

  QueuedTaskItem q;
  ASSERT_TRUE(dispatch.TaskItem_wait_and_pop(q));
  EXPECT_EQ(q.Item.TaskItemId, 5);
  EXPECT_EQ(dispatch.WaitingCount(), 1u);
  EXPECT_EQ(dispatch.WaitingBytes(), 10);
  EXPECT_EQ(host.clock.WaitsBegun(), 0u);
}

// An item without elements, or without an id, is dropped by the pop that meets it, one per
// pop, and its bytes leave the total.
TEST_F(TaskDispatchTest, DropsBrokenEntriesOnePerPop) {
  dispatch.AddTaskItem(OneFile(0, 30));
  dispatch.AddTaskItem(OneFile(4, 100));
  ASSERT_TRUE(dispatch.FindAndDelTaskElementOfTaskItem(4, 1));
  EXPECT_EQ(dispatch.WaitingCount(), 2u);

  QueuedTaskItem q;
  EXPECT_FALSE(dispatch.TaskItem_wait_and_pop(q));
  EXPECT_EQ(dispatch.WaitingCount(), 1u);
  EXPECT_FALSE(dispatch.TaskItem_wait_and_pop(q));
  EXPECT_EQ(dispatch.WaitingCount(), 0u);
  EXPECT_EQ(dispatch.WaitingBytes(), 0);
}

// A second add under a waiting id is dropped and not counted.
TEST_F(TaskDispatchTest, DuplicateAddKeepsTheFirstAndCountsOnce) {
  dispatch.AddTaskItem(OneFile(3, 10));
  QueuedTaskItem other = OneFile(3, 999);
  other.Item.TaskName = L"other";
  EXPECT_TRUE(dispatch.AddTaskItem(other));
  EXPECT_EQ(dispatch.WaitingBytes(), 10);
  QueuedTaskItem q;
  ASSERT_TRUE(dispatch.TaskItem_wait_and_pop(q));
  EXPECT_EQ(q.Item.TaskName, L"f3");
  EXPECT_EQ(dispatch.WaitingBytes(), 0);
}

// Deleting a queued file lowers the item's sizes; the waiting total follows for a waiting
// item only, and folders weigh nothing.
TEST_F(TaskDispatchTest, ElementDeletesLowerTheWaitingBytesOfWaitingItemsOnly) {
  QueuedTaskItem waiting = Folder(1);
  waiting.Queue[3].CompletedSize = 20;
  waiting.Item.CompletedSize = 30;
  dispatch.AddTaskItem(waiting);
  dispatch.AddPauseTaskItem(Folder(2));
  EXPECT_EQ(dispatch.WaitingBytes(), 150);

  EXPECT_TRUE(dispatch.FindAndDelTaskElementOfTaskItem(1, 1));
  EXPECT_EQ(dispatch.WaitingBytes(), 150);
  EXPECT_TRUE(dispatch.FindAndDelTaskElementOfTaskItem(1, 3));
  EXPECT_EQ(dispatch.WaitingBytes(), 100);
  EXPECT_FALSE(dispatch.FindAndDelTaskElementOfTaskItem(1, 3));
  EXPECT_FALSE(dispatch.FindAndDelTaskElementOfTaskItem(2, 2));  // paused, not waiting
  EXPECT_FALSE(dispatch.FindAndDelTaskElementOfPauseTaskItem(1, 2));

  EXPECT_TRUE(dispatch.FindAndDelTaskElementOfPauseTaskItem(2, 2));
  EXPECT_EQ(dispatch.WaitingBytes(), 100);
  ASSERT_TRUE(dispatch.ResumeTaskItem(2, false));
  EXPECT_EQ(dispatch.WaitingBytes(), 150);  // 100 + what item 2 holds now

  QueuedTaskItem q;
  ASSERT_TRUE(dispatch.TaskItem_wait_and_pop(q));
  EXPECT_EQ(q.Item.TotalSize, 100);
  EXPECT_EQ(q.Item.CompletedSize, 10);
  EXPECT_EQ(q.Queue.size(), 1u);
}

// An element larger than its item's TotalSize leaves the item's size alone, and the
// waiting total with it, so the total comes back to 0 once everything is popped.
TEST_F(TaskDispatchTest, ElementLargerThanItsItemKeepsTheTotalBalanced) {
  QueuedTaskItem q = Folder(1);
  q.Item.TotalSize = 40;  // a row written before its files were counted
  q.Queue[3].CompletedSize = 60;
  q.Item.CompletedSize = 10;
  dispatch.AddTaskItem(q);
  EXPECT_TRUE(dispatch.FindAndDelTaskElementOfTaskItem(1, 3));
  EXPECT_EQ(dispatch.WaitingBytes(), 40);
  QueuedTaskItem popped;
  ASSERT_TRUE(dispatch.TaskItem_wait_and_pop(popped));
  EXPECT_EQ(popped.Item.CompletedSize, 0);
  EXPECT_EQ(dispatch.WaitingBytes(), 0);
}

TEST_F(TaskDispatchTest, DeletesOfWholeItems) {
  dispatch.AddTaskItem(OneFile(1, 10));
  dispatch.AddTaskItem(OneFile(2, 20));
  dispatch.AddPauseTaskItem(OneFile(3, 30));
  EXPECT_TRUE(dispatch.FindAndDelTaskItem(1));
  EXPECT_FALSE(dispatch.FindAndDelTaskItem(1));
  EXPECT_FALSE(dispatch.FindAndDelTaskItem(3));
  EXPECT_EQ(dispatch.WaitingBytes(), 20);
  EXPECT_TRUE(dispatch.FindAndDelPauseTaskItemMap(3));
  EXPECT_FALSE(dispatch.FindAndDelPauseTaskItemMap(3));
  EXPECT_FALSE(dispatch.ResumeTaskItem(3, false));
  EXPECT_EQ(PopAll(), std::vector<int>{2});
}

// Deleting a paused upload into taken names takes its cached entries (queued elements and
// folder records flagged InCache) out of the catalogue cache; other uploads leave the cache.
TEST_F(TaskDispatchTest, DeletingAPausedNamesTakenUploadClearsItsCachedEntries) {
  for (int conflict : {CONFLICT_NONE, CONFLICT_NAMES_TAKEN, CONFLICT_CUT, CONFLICT_CUT_NAMES_TAKEN}) {
    FakeTransportHost fresh;
    CTaskDispatch queue(fresh);
    QueuedTaskItem q = QueuedItem(9, {FolderElement(9, 1, L"/d/", L"top", 2), FileElement(9, 2, L"/d/top/", L"a", 1),
                                      FileElement(9, 3, L"/d/top/", L"b", 1)});
    q.Item.Conflict = conflict;
    q.Queue[2].InCache = 1;
    q.Item.Folders[L"/d/top/"] = q.Queue[1];
    q.Item.Folders[L"/d/top/"].InCache = 1;
    q.Item.Folders[L"/d/top/sub/"] = FolderElement(9, 4, L"/d/top/", L"sub", 1);
    queue.AddPauseTaskItem(q);
    ASSERT_TRUE(queue.FindAndDelPauseTaskItemMap(9));
    const bool taken = conflict == CONFLICT_NAMES_TAKEN || conflict == CONFLICT_CUT_NAMES_TAKEN;
    const std::vector<std::wstring> cleared{L"DeleteCache /d/top/a", L"DeleteCache /d/top"};
    EXPECT_EQ(fresh.Calls(), taken ? cleared : std::vector<std::wstring>()) << "conflict " << conflict;
  }
}

// A single pause moves the item to the paused map, records state 2 in the table and the
// row and tells the views at once; an upload into taken names is not announced.
TEST_F(TaskDispatchTest, PauseOneItem) {
  struct Case {
    int conflict;
    bool announced;
  };
  for (const Case& c : {Case{CONFLICT_NONE, true}, Case{CONFLICT_NAMES_TAKEN, false}, Case{CONFLICT_CUT, true},
                        Case{CONFLICT_CUT_NAMES_TAKEN, false}, Case{CONFLICT_SHARE, true}}) {
    FakeTransportHost fresh;
    CTaskDispatch queue(fresh);
    QueuedTaskItem q = QueuedItem(5, {FileElement(5, 1, L"/d/", L"f", 40)});
    q.Item.Conflict = c.conflict;
    fresh.TaskItemTable().Insert(ItemToRow(q.Item));
    queue.AddTaskItem(q);

    ASSERT_TRUE(queue.PauseTaskItem(5, false));
    EXPECT_FALSE(queue.PauseTaskItem(5, false));
    EXPECT_EQ(queue.WaitingCount(), 0u);
    EXPECT_EQ(queue.WaitingBytes(), 0);
    tagTaskItemInfo row;
    row.TASK_ITEM_ID = 5;
    ASSERT_TRUE(fresh.TaskItemTable().GetById(row));
    EXPECT_EQ(row.TASK_STATE, TASK_STATE_PAUSED);
    std::vector<std::wstring> calls{L"TableState 5 2"};
    if (c.announced) calls.push_back(L"Paused 5");
    EXPECT_EQ(fresh.Calls(), calls) << "conflict " << c.conflict;
  }
}

TEST_F(TaskDispatchTest, PauseOfAnIdThatDoesNotWaitChangesNothing) {
  dispatch.AddTaskItem(OneFile(1, 10));
  EXPECT_FALSE(dispatch.PauseTaskItem(2, false));
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(dispatch.WaitingCount(), 1u);
}

TEST_F(TaskDispatchTest, PauseAllOnAnEmptyQueueChangesNothing) {
  EXPECT_TRUE(dispatch.PauseTaskItem(0, true));
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(dispatch.WaitingCount(), 0u);
}

// Pause all leaves its notices in the batch for the caller; resume all brings every item
// back in id order and flushes its batch after the last notice.
TEST_F(TaskDispatchTest, PauseAllAndResumeAllUseTheBatches) {
  for (int id : {3, 1, 2}) dispatch.AddTaskItem(OneFile(id, 10));
  ASSERT_TRUE(dispatch.PauseTaskItem(0, true));
  EXPECT_EQ(dispatch.WaitingCount(), 0u);
  EXPECT_EQ(dispatch.WaitingBytes(), 0);
  EXPECT_EQ(Row(2).TASK_STATE, TASK_STATE_PAUSED);
  EXPECT_THAT(host.Calls(), ElementsAre(L"TableState 1 2", L"Paused 1 batch", L"TableState 2 2", L"Paused 2 batch",
                                        L"TableState 3 2", L"Paused 3 batch"));

  ASSERT_TRUE(dispatch.ResumeTaskItem(0, true));
  const std::vector<std::wstring> calls = host.Calls();
  EXPECT_EQ(calls.back(), L"FlushResumed");
  EXPECT_THAT(calls, Contains(L"Resumed 3 batch"));
  EXPECT_EQ(Row(2).TASK_STATE, TASK_STATE_WAITING);
  EXPECT_EQ(dispatch.WaitingBytes(), 30);
  EXPECT_EQ(PopAll(), (std::vector<int>{1, 2, 3}));
}

// A resumed item is announced while its root still waits to run or its top folder is
// still open; otherwise the views have nothing of it to show as resumed.
TEST_F(TaskDispatchTest, ResumeIsAnnouncedWhileTheRootOrTopFolderRemains) {
  struct Case {
    const char* name;
    bool dropRoot;
    bool keepTopFolder;
    bool announced;
  };
  for (const Case& c : {Case{"root queued", false, false, true}, Case{"top folder open", true, true, true},
                        Case{"neither", true, false, false}}) {
    FakeTransportHost fresh;
    CTaskDispatch queue(fresh);
    QueuedTaskItem q = Folder(8);
    if (c.dropRoot) q.Queue.erase(1);
    if (!c.keepTopFolder) q.Item.Folders.clear();
    q.Item.TaskName = L"/home/u/top";  // Folders' key is the item's name and "\"
    q.Item.State = TASK_STATE_PAUSED;
    queue.AddPauseTaskItem(q);
    ASSERT_TRUE(queue.ResumeTaskItem(8, false));
    EXPECT_EQ(queue.WaitingCount(), 1u);
    EXPECT_EQ(fresh.Calls().back() == L"Resumed 8", c.announced) << c.name;
    QueuedTaskItem popped;
    ASSERT_TRUE(queue.TaskItem_wait_and_pop(popped));
    EXPECT_EQ(popped.Item.State, TASK_STATE_WAITING);
  }
}

// An item whose queue emptied while it was paused ends on resume without running: done,
// with its open folders published done and dropped, its end time set and its row written
// whole, and handed to the manager; the same for a single resume and for resume all.
TEST_F(TaskDispatchTest, ResumeOfAnEmptiedItemEndsItDone) {
  for (bool all : {false, true}) {
    FakeTransportHost fresh;
    CTaskDispatch queue(fresh);
    QueuedTaskItem q = QueuedItem(6, {FileElement(6, 3, L"/d/top/sub/", L"f", 70)});
    q.Queue[3].CompletedSize = 5;
    q.Item.IsDirectory = 1;
    q.Item.CompletedSize = 5;
    q.Item.Folders[L"/d/top/"] = FolderElement(6, 1, L"/d/", L"top", 1);
    q.Item.Folders[L"/d/top/sub/"] = FolderElement(6, 2, L"/d/top/", L"sub", 1);
    fresh.TaskItemTable().Insert(ItemToRow(q.Item));
    q.Item.State = TASK_STATE_PAUSED;
    queue.AddPauseTaskItem(q);
    ASSERT_TRUE(queue.FindAndDelTaskElementOfPauseTaskItem(6, 3));
    fresh.clock.Advance(5000);

    ASSERT_TRUE(queue.ResumeTaskItem(all ? 0 : 6, all));
    EXPECT_EQ(queue.WaitingCount(), 0u);
    EXPECT_FALSE(queue.ResumeTaskItem(6, false));
    const std::vector<TaskElementRecord> published = fresh.PublishedElements();
    ASSERT_EQ(published.size(), 2u);
    for (const TaskElementRecord& folder : published) EXPECT_EQ(folder.State, TASK_STATE_DONE);
    const std::vector<TaskItemRecord> changed = fresh.ChangedItems();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].State, TASK_STATE_DONE);
    EXPECT_EQ(changed[0].EndTime, fresh.clock.UnixTime());
    EXPECT_TRUE(changed[0].Folders.empty());
    tagTaskItemInfo row;
    row.TASK_ITEM_ID = 6;
    ASSERT_TRUE(fresh.TaskItemTable().GetById(row));
    EXPECT_EQ(row.TASK_STATE, TASK_STATE_DONE);
    EXPECT_EQ(row.END_TIME, fresh.clock.UnixTime());
    EXPECT_EQ(row.TOTAL_SIZE, 0);
    EXPECT_EQ(row.COMPLETED_SIZE, 0);
    EXPECT_THAT(fresh.Calls(), Not(Contains(L"Resumed 6")));
  }
}

// With elements that failed for good, the emptied item ends failed (5), keeping its folder
// records for a retry.
TEST_F(TaskDispatchTest, ResumeOfAnEmptiedItemWithFailuresEndsFailed) {
  QueuedTaskItem q = QueuedItem(6, {});
  q.Item.IsDirectory = 1;
  q.Item.Folders[L"/d/top/"] = FolderElement(6, 1, L"/d/", L"top", 1);
  q.Item.FailedElements[L"/d/top/f"] = FileElement(6, 2, L"/d/top/", L"f", 70);
  host.TaskItemTable().Insert(ItemToRow(q.Item));
  dispatch.AddPauseTaskItem(q);

  ASSERT_TRUE(dispatch.ResumeTaskItem(6, false));
  EXPECT_TRUE(host.PublishedElements().empty());
  const std::vector<TaskItemRecord> changed = host.ChangedItems();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].State, TASK_STATE_FAILED_RETRY);
  EXPECT_EQ(changed[0].Folders.size(), 1u);
  EXPECT_EQ(Row(6).TASK_STATE, TASK_STATE_FAILED_RETRY);
}

}  // namespace
