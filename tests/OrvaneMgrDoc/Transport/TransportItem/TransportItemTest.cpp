#include <gtest/gtest.h>

#include <algorithm>

#include "ItemHarness.h"
#include "TaskTrees.h"

namespace {

// One file of 100 bytes.
QueuedTaskItem OneFile() { return QueuedItem(11, {FileElement(11, 1, L"/u/", L"f", 100)}); }

// top holds a (100 bytes) and sub, which holds b (50) and c (30).
QueuedTaskItem Tree() {
  return QueuedItem(21, {FolderElement(21, 1, L"/u/", L"top", 3), FileElement(21, 2, L"/u/top/", L"a", 100),
                         FolderElement(21, 3, L"/u/top/", L"sub", 2), FileElement(21, 4, L"/u/top/sub/", L"b", 50),
                         FileElement(21, 5, L"/u/top/sub/", L"c", 30)});
}

// Runs both folders of the tree and starts its three files.
void StartFiles(ItemHarness& h) {
  h.Commit(*h.Start(), TASK_STATE_DONE);
  ASSERT_NE(h.Start(), nullptr);
  h.Commit(*h.Start(), TASK_STATE_DONE);
  ASSERT_NE(h.Start(), nullptr);
  ASSERT_NE(h.Start(), nullptr);
}

std::vector<std::wstring> PublishedKeys(FakeTransportHost& host) {
  std::vector<std::wstring> keys;
  for (const TaskElementRecord& e : host.PublishedElements()) keys.push_back(e.Key());
  return keys;
}

// A started item runs from now, and gives its elements out in TaskIndex order.
TEST(TransportItem, StartsRunningAndGivesElementsInIndexOrder) {
  ItemHarness h(Tree());
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.State, TASK_STATE_RUNNING);
  EXPECT_EQ(record.BeginTime, h.host.clock.UnixTime());
  EXPECT_TRUE(record.SpeedText.empty());

  TaskElementRecord e;
  ASSERT_TRUE(h.item.PopElement(e));
  EXPECT_EQ(e.TaskIndex, 1);
  TaskElementRecord again = e;
  again.ElementName = L"other";
  EXPECT_TRUE(h.item.PushElement(again));
  EXPECT_TRUE(h.item.PushElement(FileElement(21, 2, L"/u/top/", L"not me", 1)));  // 2 is still queued
  std::vector<std::wstring> names;
  while (h.item.PopElement(e)) names.push_back(e.ElementName);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"other", L"a", L"sub", L"b", L"c"}));
}

// A fold that would take CompletedSize past TotalSize is dropped whole; reaching it exactly
// is not.
TEST(TransportItem, ProgressBeyondTheTotalIsDropped) {
  ItemHarness h(OneFile());
  StubTask& task = *h.Start();
  h.Progress(task, 60);
  EXPECT_EQ(h.item.Record().CompletedSize, 60);
  h.Progress(task, 50);
  EXPECT_EQ(h.item.Record().CompletedSize, 60);
  EXPECT_EQ(h.Row().COMPLETED_SIZE, 60);
  h.Progress(task, 40);
  EXPECT_EQ(h.item.Record().CompletedSize, 100);
  EXPECT_EQ(h.host.ChangedItems().size(), 3u);
}

// The item's speed is the sum of its running elements'; a finished element leaves it.
TEST(TransportItem, SpeedIsTheSumOfTheRunningElements) {
  ItemHarness h(Tree());
  StartFiles(h);
  h.Progress(h.Task(2), 10, 1024);
  h.Progress(h.Task(4), 10, 512);
  EXPECT_EQ(h.item.ItemSpeed(), 1536);
  EXPECT_EQ(h.item.Record().SpeedText, L"1.50KB/S");
  EXPECT_EQ(h.Row().SPEED, L"1.50KB/S");
  h.Commit(h.Task(2), TASK_STATE_DONE, 90);
  EXPECT_EQ(h.item.Record().SpeedText, L"512.00B/S");
}

// Progress runs up the folders above the file, innermost first: the top folder mirrors the
// item's sizes, the others add the bytes. Nothing is published for a deleted item.
TEST(TransportItem, ProgressWalksTheFoldersAbove) {
  ItemHarness h(Tree());
  StartFiles(h);
  const std::size_t before = h.host.PublishedElements().size();
  h.Progress(h.Task(4), 20);
  const std::vector<TaskElementRecord> published = h.host.PublishedElements();
  ASSERT_EQ(published.size(), before + 2);
  EXPECT_EQ(published[before].Key(), L"/u/top/sub");
  EXPECT_EQ(published[before].CompletedSize, 20);
  EXPECT_EQ(published[before + 1].Key(), L"/u/top");
  EXPECT_EQ(published[before + 1].CompletedSize, 20);
  EXPECT_EQ(published[before + 1].TotalSize, 180);

  h.Progress(h.Task(2), 30);
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.Folders.at(L"/u/top/sub/").CompletedSize, 20);
  EXPECT_EQ(record.Folders.at(L"/u/top/").CompletedSize, 50);
  EXPECT_EQ(record.RootElementId, L"id-top");

  h.item.SetTaskItemState(TASK_STATE_DELETED);
  const std::size_t deleted = h.host.PublishedElements().size();
  h.Progress(h.Task(5), 5);
  EXPECT_EQ(h.host.PublishedElements().size(), deleted);
}

// A folder record that claims to lie beside itself ends the walk instead of looping.
TEST(TransportItem, FolderWalkStopsAtARecordOutOfPlace) {
  QueuedTaskItem q = QueuedItem(3, {FileElement(3, 2, L"/u/x/", L"f", 10)});
  q.Item.Folders[L"/u/x/"] = FolderElement(3, 1, L"/u/x/", L"", 1);
  ItemHarness h(q);
  h.Progress(*h.Start(), 4);
  EXPECT_EQ(PublishedKeys(h.host), std::vector<std::wstring>{L"/u/x/"});
}

// A running element's delete cancels its task and takes its bytes out at once; the task's
// later progress is not folded, its commit counts it. A queued one just leaves the queue.
TEST(TransportItem, DeleteElementCancelsOrDrops) {
  ItemHarness h(Tree());
  StartFiles(h);
  h.Progress(h.Task(4), 20);
  EXPECT_FALSE(h.item.DeleteElement(9));
  ASSERT_TRUE(h.item.DeleteElement(4));
  EXPECT_TRUE(h.Task(4).Cancelled);
  EXPECT_TRUE(h.Task(4).StopRequested);
  TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.TotalSize, 130);
  EXPECT_EQ(record.CompletedSize, 0);
  h.Progress(h.Task(4), 20);
  EXPECT_EQ(h.item.Record().CompletedSize, 0);
  EXPECT_FALSE(h.item.DeleteElement(4));

  h.Commit(h.Task(4), TASK_STATE_DELETED);
  h.Commit(h.Task(2), TASK_STATE_DONE, 100, 1);
  EXPECT_FALSE(h.item.Finished());
  h.Commit(h.Task(5), TASK_STATE_DONE, 30, 1);
  EXPECT_TRUE(h.item.Finished());
  EXPECT_EQ(h.item.Record().State, TASK_STATE_DONE);
}

// When the element deleted from the queue was the last one outstanding, no commit follows:
// the delete ends the item.
TEST(TransportItem, DeletingTheLastQueuedElementEndsTheItem) {
  ItemHarness h(QueuedItem(4, {FileElement(4, 1, L"/u/", L"a", 10), FileElement(4, 2, L"/u/", L"b", 20)}));
  StubTask& a = *h.Start();
  ASSERT_TRUE(h.item.DeleteElement(2));
  EXPECT_FALSE(h.item.Finished());
  h.Commit(a, TASK_STATE_DONE, 10);
  EXPECT_TRUE(h.item.Finished());

  ItemHarness other(QueuedItem(5, {FileElement(5, 1, L"/u/", L"a", 10), FileElement(5, 2, L"/u/", L"b", 20)}));
  other.Commit(*other.Start(), TASK_STATE_DONE, 10);
  EXPECT_FALSE(other.item.Finished());
  ASSERT_TRUE(other.item.DeleteElement(2));
  EXPECT_TRUE(other.item.Finished());
  EXPECT_EQ(other.item.Record().State, TASK_STATE_DONE);
  EXPECT_EQ(other.host.ChangedItems().back().State, TASK_STATE_DONE);
  EXPECT_EQ(other.Row().TOTAL_SIZE, 10);
}

// Pausing asks the running tasks to stop and puts their elements back, reset, into the
// queue; nothing more is given out. Paused commits lower only the running count: the item
// is let go once the last one came back, without ending.
TEST(TransportItem, PauseReturnsRunningElementsAndWaitsForTheirTasks) {
  ItemHarness h(Tree());
  h.Commit(*h.Start(), TASK_STATE_DONE);
  StubTask& a = *h.Start();
  StubTask& sub = *h.Start();
  {
    std::lock_guard<std::mutex> hold(a.ElementLock);
    a.Element.UploadWorkFlag = 1;
  }
  h.item.SetTaskItemState(TASK_STATE_PAUSED);
  EXPECT_TRUE(a.Paused && a.StopRequested && sub.Paused);
  const QueuedTaskItem queued = h.item.Queued();
  EXPECT_EQ(queued.Item.State, TASK_STATE_PAUSED);
  ASSERT_EQ(queued.Queue.size(), 4u);
  EXPECT_EQ(queued.Queue.at(2).State, TASK_STATE_WAITING);
  EXPECT_EQ(queued.Queue.at(2).UploadWorkFlag, 0);
  TaskElementRecord e;
  EXPECT_FALSE(h.item.PopElement(e));

  h.Commit(a, TASK_STATE_PAUSED);
  EXPECT_FALSE(h.item.Finished());
  h.Commit(sub, TASK_STATE_PAUSED);
  EXPECT_TRUE(h.item.Finished());
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.State, TASK_STATE_PAUSED);
  EXPECT_EQ(record.EndTime, 0);
}

// A task that finished just as the item was paused does not end the paused item.
TEST(TransportItem, ADoneCommitOfAPausedItemDoesNotEndIt) {
  ItemHarness h(OneFile());
  StubTask& task = *h.Start();
  h.item.SetTaskItemState(TASK_STATE_PAUSED);
  h.Commit(task, TASK_STATE_DONE, 100);
  EXPECT_TRUE(h.item.Finished());
  EXPECT_EQ(h.item.Record().State, TASK_STATE_PAUSED);
  EXPECT_EQ(h.item.Record().EndTime, 0);
}

// With no task running, a pause or delete lets the item go at once.
TEST(TransportItem, StopWithNothingRunningFinishesAtOnce) {
  for (int state : {TASK_STATE_PAUSED, TASK_STATE_DELETED}) {
    ItemHarness h(Tree());
    h.Commit(*h.Start(), TASK_STATE_DONE);
    h.item.SetTaskItemState(state);
    EXPECT_TRUE(h.item.Finished()) << state;
  }
  ItemHarness running(Tree());
  running.Start();
  running.item.SetTaskItemState(TASK_STATE_PAUSED);
  EXPECT_FALSE(running.item.Finished());
}

// Deleting an upload into taken names takes its cached folders out of the catalogue cache.
TEST(TransportItem, DeletingANamesTakenUploadClearsItsCachedFolders) {
  for (int conflict : {CONFLICT_NONE, CONFLICT_NAMES_TAKEN, CONFLICT_CUT_NAMES_TAKEN}) {
    QueuedTaskItem q = Tree();
    q.Item.Conflict = conflict;
    ItemHarness h(q);
    StubTask& top = *h.Start();
    {
      std::lock_guard<std::mutex> hold(top.ElementLock);
      top.Element.InCache = 1;
    }
    h.Commit(top, TASK_STATE_DONE);
    StubTask& a = *h.Start();
    h.item.SetTaskItemState(TASK_STATE_DELETED);
    EXPECT_TRUE(a.Cancelled);
    const std::vector<std::wstring> calls = h.host.Calls();
    const bool cleared = std::find(calls.begin(), calls.end(), L"DeleteCache /u/top") != calls.end();
    EXPECT_EQ(cleared, conflict != CONFLICT_NONE) << conflict;
  }
}

TEST(TransportItem, CommitWithoutATaskChangesNothing) {
  ItemHarness h(OneFile());
  EXPECT_FALSE(h.item.CommitTaskItem(nullptr));
  EXPECT_TRUE(h.host.ChangedItems().empty());
}

// Bytes the service already held move CompletedSize either way, never below 0.
TEST(TransportItem, AdjustCompletedNeverGoesBelowZero) {
  ItemHarness h(OneFile());
  h.item.AdjustCompleted(70);
  EXPECT_EQ(h.item.Record().CompletedSize, 70);
  h.item.AdjustCompleted(-20);
  EXPECT_EQ(h.item.Record().CompletedSize, 50);
  h.item.AdjustCompleted(-80);
  EXPECT_EQ(h.item.Record().CompletedSize, 0);
}

// A resumed download's bytes replace CompletedSize, kept within 0..TotalSize.
TEST(TransportItem, SetCompletedSizeStaysWithinTheTotal) {
  ItemHarness h(OneFile());
  h.item.AdjustCompleted(30);
  for (const auto& [size, expected] : {std::pair<std::int64_t, std::int64_t>{60, 60}, {10, 10}, {-5, 0}, {150, 100}}) {
    h.item.SetCompletedSize(size);
    EXPECT_EQ(h.item.Record().CompletedSize, expected) << size;
  }
}

// A file that changed size: its done bytes leave the item and its new size replaces the
// old one; the row and the manager follow.
TEST(TransportItem, ResizeElementReplacesTheSize) {
  ItemHarness h(Tree());
  h.item.AdjustCompleted(60);
  TaskElementRecord b = FileElement(21, 4, L"/u/top/sub/", L"b", 75);
  b.CompletedSize = 40;
  h.item.ResizeElement(b, 50);
  EXPECT_EQ(b.CompletedSize, 0);
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.TotalSize, 205);
  EXPECT_EQ(record.CompletedSize, 20);
  EXPECT_EQ(h.Row().TOTAL_SIZE, 205);
  EXPECT_EQ(h.host.ChangedItems().back().TotalSize, 205);
}

}  // namespace
