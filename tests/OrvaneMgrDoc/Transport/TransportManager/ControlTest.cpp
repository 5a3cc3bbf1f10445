#include <atomic>
#include <chrono>
#include <thread>

#include "Cache/Transfer/TransferStateCode.h"
#include "ControlFixture.h"
#include "Transport/Records/TaskRows.h"
#include "plat/Text.h"

namespace {

TaskItemRecord Failed(int id, std::vector<TaskElementRecord> failed) {
  TaskItemRecord item;
  item.TaskItemId = id;
  item.State = TASK_STATE_FAILED_RETRY;
  item.BeginTime = 5;
  item.EndTime = 9;
  for (TaskElementRecord& e : failed) {
    e.State = TASK_STATE_FAILED;
    e.TryTimes = 3;
    e.BeginTime = 5;
    e.EndTime = 9;
    e.Speed = L"1KB/S";
    item.FailedElements[e.Key()] = e;
  }
  return item;
}

TaskElementRecord FailedFile(int id, int index, const std::wstring& path, const std::wstring& name,
                             const wchar_t* text = L"下载文件失败") {
  TaskElementRecord e = FileElement(id, index, path, name, 10);
  e.FailDescription = text;
  e.CompletedSize = 4;
  return e;
}

// Pause-all pauses the waiting items and the running ones alike: every item ends paused in
// the table, its row and the dispatch queue, the running ones leave the running table with
// their tasks paused and their elements back in their queues.
TEST_F(ControlTest, PauseAllPausesWaitingAndRunningItems) {
  for (int id = 1; id <= 10; ++id) AddWaiting(Download(id));
  QueuedTaskItem running[] = {Download(11), Download(12)};
  for (const QueuedTaskItem& item : running) RunItem(item);
  ASSERT_EQ(4u, pool_.size());

  EXPECT_TRUE(Manager().PauseTaskItem({}, true));

  for (int id = 1; id <= 12; ++id) {
    EXPECT_EQ(TASK_STATE_PAUSED, TableState(id)) << id;
    EXPECT_EQ(TASK_STATE_PAUSED, RowState(id)) << id;
    EXPECT_FALSE(Manager().IsRunningItem(id)) << id;
  }
  for (auto& task : pool_) EXPECT_TRUE(task->Paused.load());
  EXPECT_EQ(0u, queue_->WaitingCount());
  EXPECT_EQ(0, Manager().RefreshTaskCount());
  // Each running item waits paused with both of its elements again.
  EXPECT_TRUE(Manager().ResumeTaskItem(running[0].Item, false));
  QueuedTaskItem resumed;
  ASSERT_TRUE(queue_->TaskItem_wait_and_pop(resumed));
  EXPECT_EQ(11, resumed.Item.TaskItemId);
  EXPECT_EQ(2u, resumed.Queue.size());
  EXPECT_EQ(TASK_STATE_WAITING, RowState(11));
}

// One item: a waiting one moves to the paused items; a running one is stopped and paused;
// resuming either puts it back among the waiting items.
TEST_F(ControlTest, PauseAndResumeOneItem) {
  AddWaiting(Download(1));
  RunItem(Download(2));
  for (int id : {1, 2}) {
    EXPECT_TRUE(Manager().PauseTaskItem(Download(id).Item, false));
    EXPECT_EQ(TASK_STATE_PAUSED, TableState(id)) << id;
    EXPECT_EQ(TASK_STATE_PAUSED, RowState(id)) << id;
  }
  EXPECT_FALSE(Manager().IsRunningItem(2));
  EXPECT_EQ(0u, queue_->WaitingCount());
  for (int id : {1, 2}) {
    EXPECT_TRUE(Manager().ResumeTaskItem(Download(id).Item, false));
    EXPECT_EQ(TASK_STATE_WAITING, TableState(id)) << id;
    EXPECT_EQ(TASK_STATE_WAITING, RowState(id)) << id;
  }
  EXPECT_EQ(2u, queue_->WaitingCount());
}

// An item still loading its folder contents is neither paused nor resumed; an item found
// nowhere is answered true all the same.
TEST_F(ControlTest, AnalysingOrUnknownItemsStayAsTheyAre) {
  QueuedTaskItem analysing = Download(3);
  analysing.Item.State = TASK_STATE_ANALYSING;
  AddWaiting(analysing);
  EXPECT_TRUE(Manager().PauseTaskItem(analysing.Item, false));
  EXPECT_EQ(1u, queue_->WaitingCount());
  EXPECT_EQ(TASK_STATE_ANALYSING, TableState(3));
  EXPECT_TRUE(Manager().ResumeTaskItem(analysing.Item, false));
  EXPECT_EQ(TASK_STATE_ANALYSING, TableState(3));
  EXPECT_TRUE(Manager().PauseTaskItem(Download(77).Item, false));
  EXPECT_TRUE(Manager().ResumeTaskItem(Download(77).Item, false));
}

class AllCommandHoldTest : public ControlTest {
 protected:
  AllCommandHoldTest() { advanceOnWaits_ = false; }
};

// While a pause-all or start-all runs and for 2 s of the clock after it, single pauses and
// resumes and a second all-command are refused; then they are taken again. The start-all
// flag is up meanwhile.
TEST_F(AllCommandHoldTest, AllCommandsHoldBackTheOthersForTwoSeconds) {
  const TaskItemRecord unknown = Download(99).Item;
  for (bool pauseAll : {true, false}) {
    SCOPED_TRACE(pauseAll ? "pause-all" : "start-all");
    AddWaiting(Download(pauseAll ? 1 : 2));
    const TaskItemRecord item = Download(pauseAll ? 1 : 2).Item;
    const std::uint64_t start = clock_.TickCount64();
    std::atomic<std::uint64_t> end{0};
    std::thread all([&] {
      EXPECT_TRUE(pauseAll ? Manager().PauseTaskItem({}, true) : Manager().ResumeTaskItem({}, true));
      end.store(clock_.TickCount64());
    });
    // The clock stands still, so the command holds until it is moved.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Manager().ResumeTaskItem(unknown, false) && std::chrono::steady_clock::now() < bound)
      std::this_thread::yield();
    EXPECT_FALSE(Manager().PauseTaskItem(item, false));
    EXPECT_FALSE(Manager().ResumeTaskItem(item, false));
    EXPECT_FALSE(Manager().PauseTaskItem({}, true));
    EXPECT_FALSE(Manager().ResumeTaskItem({}, true));
    while (end.load() == 0 && std::chrono::steady_clock::now() < bound) {
      if (pauseAll) {
        EXPECT_EQ(0, Manager().ResumeAllFlag());
      }
      clock_.Advance(100);
      std::this_thread::yield();
    }
    all.join();
    EXPECT_GE(end.load() - start, CTransportManager::kAllCommandHoldMs);
    EXPECT_EQ(0, Manager().ResumeAllFlag());
    EXPECT_TRUE(Manager().PauseTaskItem(item, false));
    EXPECT_EQ(TASK_STATE_PAUSED, TableState(item.TaskItemId));
  }
}

// Start-all resumes the paused items and retries the failed ones.
TEST_F(ControlTest, StartAllRetriesFailedItems) {
  AddWaiting(Download(1));
  Manager().PauseTaskItem(Download(1).Item, false);
  Manager().AddTaskItemInfo(Failed(2, {FailedFile(2, 1, L"/dl/", L"x")}));
  EXPECT_TRUE(Manager().ResumeTaskItem({}, true));
  EXPECT_EQ(TASK_STATE_WAITING, TableState(1));
  EXPECT_EQ(TASK_STATE_WAITING, TableState(2));
  EXPECT_EQ(2u, queue_->WaitingCount());
}

// A retry queues the failed elements afresh (what they moved stays) and reopens the folders
// above each file; an element that failed for good stays failed and marks the item.
TEST_F(ControlTest, RetryReopensTheFoldersAboveARetriedFile) {
  TaskItemRecord item = Failed(4, {FailedFile(4, 5, L"/u/a/b/c/", L"deep.txt"),
                                   FailedFile(4, 6, L"/u/a/", L"far.txt", L"目录层级超过20层限制")});
  item.IsDirectory = 1;
  const std::wstring folders[] = {L"/u/a/", L"/u/a/b/", L"/u/a/b/c/"};
  std::wstring path = L"/u/";
  for (const std::wstring& key : folders) {
    TaskElementRecord folder = FolderElement(4, 1, path, key.substr(path.size(), key.size() - path.size() - 1), 0);
    folder.State = TASK_STATE_DONE;
    folder.FailedFiles = 1;
    ASSERT_EQ(key, folder.FolderKey());
    item.Folders[key] = folder;
    path = key;
  }
  Manager().AddTaskItemInfo(item);

  EXPECT_TRUE(Manager().RetryTaskItem(4));

  TaskItemRecord now;
  ASSERT_TRUE(Manager().GetTaskItemInfo(4, now));
  EXPECT_EQ(TASK_STATE_WAITING, now.State);
  EXPECT_EQ(1, now.HasFailedFile);
  EXPECT_EQ(0, now.BeginTime);
  EXPECT_EQ(0, now.EndTime);
  ASSERT_EQ(1u, now.FailedElements.size());
  EXPECT_EQ(1u, now.FailedElements.count(L"/u/a/far.txt"));
  for (const std::wstring& key : folders) {
    EXPECT_EQ(1, now.Folders[key].PendingFiles) << plat::ToUtf8(key);
    EXPECT_EQ(0, now.Folders[key].FailedFiles);
    EXPECT_EQ(TASK_STATE_RUNNING, now.Folders[key].State);
  }
  QueuedTaskItem queued;
  ASSERT_TRUE(queue_->TaskItem_wait_and_pop(queued));
  ASSERT_EQ(1u, queued.Queue.size());
  const TaskElementRecord& retried = queued.Queue.at(5);
  EXPECT_EQ(TASK_STATE_WAITING, retried.State);
  EXPECT_EQ(0, retried.TryTimes);
  EXPECT_EQ(0, retried.BeginTime);
  EXPECT_EQ(0, retried.EndTime);
  EXPECT_TRUE(retried.Speed.empty());
  EXPECT_EQ(4, retried.CompletedSize);
  EXPECT_EQ(1, queued.Item.HasFailedFile);
}

// Nothing is retried for an unknown item, an item not in state 5, or one whose failures are
// all for good; the last stays failed with its elements.
TEST_F(ControlTest, RetryRefusals) {
  Manager().AddTaskItemInfo(Failed(1, {FailedFile(1, 1, L"/u/", L"big", L"文件超过4G限制"),
                                       FailedFile(1, 2, L"/u/", L"deep", L"目录层级超过20层限制")}));
  TaskItemRecord waiting = Failed(2, {FailedFile(2, 1, L"/u/", L"x")});
  waiting.State = TASK_STATE_WAITING;
  Manager().AddTaskItemInfo(waiting);
  for (int id : {1, 2, 3}) EXPECT_FALSE(Manager().RetryTaskItem(id)) << id;
  TaskItemRecord now;
  ASSERT_TRUE(Manager().GetTaskItemInfo(1, now));
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, now.State);
  EXPECT_EQ(2u, now.FailedElements.size());
  EXPECT_EQ(0u, queue_->WaitingCount());
}

// A retry is stored at once, so that it outlives the process: the item's row waits and the
// retried element's row waits with its tries cleared; a listing's row says listing.
TEST_F(ControlTest, RetryIsStored) {
  const TaskItemRecord item = Failed(7, {FailedFile(7, 2, L"/u/", L"x.txt")});
  Record({item, {}});
  ASSERT_TRUE(static_cast<ITaskElementT&>(user_).Insert(ElementToRow(item.FailedElements.begin()->second)));
  EXPECT_TRUE(Manager().RetryTaskItem(7));
  EXPECT_EQ(TASK_STATE_WAITING, RowState(7));
  std::vector<tagTaskElementInfo> rows;
  ASSERT_TRUE(user_.GetNotDeletedByTaskItem(rows, 7));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(TASK_STATE_WAITING, rows[0].TASK_STATE);
  EXPECT_EQ(0, rows[0].TRYTIMES);
  EXPECT_EQ(4, rows[0].COMPLETED_SIZE);

  TaskItemRecord unlisted = Failed(9, {});
  unlisted.ListingPending = 1;
  unlisted.RootElementId = L"folder-9";
  Record({unlisted, {}});
  EXPECT_TRUE(Manager().RetryTaskItem(9));
  EXPECT_EQ(TASK_STATE_ANALYSING, RowState(9));
}

// A folder download whose listing never came is listed again instead of queued.
TEST_F(ControlTest, RetryOfAnUnlistedFolderListsItAgain) {
  TaskItemRecord item = Failed(6, {});
  item.ListingPending = 1;
  item.RootElementId = L"folder-6";
  Manager().AddTaskItemInfo(item);
  EXPECT_TRUE(Manager().RetryTaskItem(6));
  EXPECT_EQ(TASK_STATE_ANALYSING, TableState(6));
  EXPECT_EQ(std::vector<std::wstring>{L"Listing 6 folder-6"}, creator_.AwaitCalls(1));
}

class AutoRetryTest : public ControlTest {
 protected:
  AutoRetryTest() {
    seams_.maxRetryNum = [] { return 2; };
  }
};

// With MaxRetryNum 2 an item failing again and again is retried automatically twice, then
// left failed and the retry is no longer pending; a manual retry still takes it.
TEST_F(AutoRetryTest, AutomaticRetriesStopAtMaxRetryNum) {
  Manager().AddTaskItemInfo(Failed(8, {FailedFile(8, 1, L"/u/", L"x")}));
  Manager().SetRetryPending(true);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const bool retried = Manager().AutoRetryFailedItems();
    EXPECT_EQ(round <= 2, retried);
    TaskItemRecord item;
    ASSERT_TRUE(Manager().GetTaskItemInfo(8, item));
    EXPECT_EQ(std::min(round, 2), item.AutoRetryCount);
    if (!retried) break;
    // It fails again as it runs.
    QueuedTaskItem queued;
    ASSERT_TRUE(queue_->TaskItem_wait_and_pop(queued));
    queued.Item.State = TASK_STATE_FAILED_RETRY;
    queued.Item.FailedElements[queued.Queue.at(1).Key()] = queued.Queue.at(1);
    Manager().OnTaskItemChanged(queued.Item);
  }
  EXPECT_FALSE(Manager().RetryPending());
  EXPECT_EQ(TASK_STATE_FAILED_RETRY, TableState(8));
  EXPECT_TRUE(Manager().RetryTaskItem(8));
}

// A delete takes the item out of the dispatch queue or the running items (cancelling its
// tasks), out of the table, its root out of its state store and its rows out of user.db.
TEST_F(ControlTest, DeleteWaitingPausedAndRunningItems) {
  AddWaiting(Download(1));
  AddWaiting(Download(2));
  Manager().PauseTaskItem(Download(2).Item, false);
  RunItem(Download(3));
  for (int id : {1, 2, 3}) Show(Download(id).Queue.at(1));

  for (int id : {1, 2, 3}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Manager().DelTaskItem(Download(id).Item));
    EXPECT_EQ(-1, TableState(id));
    EXPECT_EQ(-1, RowState(id));
    EXPECT_TRUE(ElementRowNames(id).empty());
    EXPECT_EQ(kDownloadDone, EntryState(ownStore_, 0, L"P", L"r" + std::to_wstring(id)));
  }
  EXPECT_EQ(0u, queue_->WaitingCount());
  EXPECT_FALSE(queue_->ResumeTaskItem(2, false));
  EXPECT_FALSE(Manager().IsRunningItem(3));
  for (auto& task : pool_) EXPECT_TRUE(task->Cancelled.load());
}

// Deleting an item whose folder listing runs now stops the listing and leaves the state
// stores alone; its rows go all the same.
TEST_F(ControlTest, DeleteDuringTheListingCancelsIt) {
  QueuedTaskItem listing = Download(4, 1);
  listing.Item.State = TASK_STATE_ANALYSING;
  Record(listing);
  Show(listing.Queue.at(1));
  EXPECT_TRUE(Manager().DelTaskItem(listing.Item));
  EXPECT_EQ(1, Manager().ListingCancelFlag());
  EXPECT_EQ(kDownloadWaiting, EntryState(ownStore_, 0, L"P", L"r4"));
  EXPECT_EQ(-1, RowState(4));
  EXPECT_TRUE(ElementRowNames(4).empty());
}

// A root still known by its virtual id in the rows, whose folder was made meanwhile, leaves
// the view under its real id.
TEST_F(ControlTest, DeleteFindsTheRealIdOfAVirtualRoot) {
  QueuedTaskItem upload = Download(5, 1);
  upload.Item.Upload = 1;
  upload.Item.IsDirectory = 1;
  TaskElementRecord& root = upload.Queue.at(1);
  root.Upload = 1;
  root.IsDirectory = 1;
  root.ElementId = L"VID_5";
  upload.Item.RootElementId = L"VID_5";
  AddWaiting(upload);
  Show(root);
  ASSERT_TRUE(Manager().ReplaceToRealID(L"P", L"VID_5", L"real-5", false));
  ASSERT_EQ(kUploadWaiting, EntryState(ownStore_, 1, L"P", L"real-5"));
  EXPECT_TRUE(Manager().DelTaskItem(upload.Item));
  EXPECT_EQ(kDownloadDone, EntryState(ownStore_, 1, L"P", L"real-5"));
}

// Clearing the finished list deletes the rows of the finished items only: a done element of
// an unfinished item keeps its row.
TEST_F(ControlTest, ClearFinishedDeletesOnlyFinishedItems) {
  QueuedTaskItem done = Download(1);
  done.Item.State = TASK_STATE_DONE;
  for (auto& [index, element] : done.Queue) element.State = TASK_STATE_DONE;
  Record(done);
  Manager().OnTaskItemChanged(done.Item);
  QueuedTaskItem running = Download(2);
  running.Item.State = TASK_STATE_RUNNING;
  running.Queue.at(1).State = TASK_STATE_DONE;
  Record(running);
  ASSERT_EQ(1u, Manager().FinishedItems().size());

  EXPECT_TRUE(Manager().ClearFinishedItems());

  EXPECT_TRUE(Manager().FinishedItems().empty());
  EXPECT_EQ(-1, RowState(1));
  EXPECT_TRUE(ElementRowNames(1).empty());
  EXPECT_EQ(TASK_STATE_RUNNING, RowState(2));
  EXPECT_EQ((std::vector<std::wstring>{L"f2-1", L"f2-2"}), ElementRowNames(2));
}

}  // namespace
