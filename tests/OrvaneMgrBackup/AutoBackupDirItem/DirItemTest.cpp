#include <gtest/gtest.h>
#include <sqlite3.h>

#include "AutoBackupDirItem/CAutoBackupDirItem.h"
#include "Database/Backup/CBackupDB.h"
#include "Database/CStatement.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "ScriptedTask.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

constexpr wchar_t kDir[] = L"/home/u/Photos";

class DirItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    tagBackupDirInfo dir;
    dir.LOCAL_PATH = kDir;
    dir.REMOTE_ID = L"R";
    dir.PARENT_ID = L"P";
    dir.BACKUP_STATE = DIR_STATE_BACKING_UP;
    ASSERT_TRUE(db.InsertDirMapTable(dir));
    item.SetDirInfo(dir);
  }

  static tagBackupTask Task(const std::wstring& name, int type = BACKUP_TASK_UPLOAD, std::int64_t size = 100) {
    tagBackupTask task;
    task.BACKUP_DIR = kDir;
    task.LOCAL_PATH = std::wstring(kDir) + L"/";
    task.FILE_NAME = name;
    task.TASK_TYPE = type;
    task.TOTAL_SIZE = size;
    task.REMOTE_PATH = L"\\P\\Photos\\";
    return task;
  }
  static tagBackupTask Ended(tagBackupTask task, int state) {
    task.TASK_STATE = state;
    task.FILE_ID = L"id-" + task.FILE_NAME;
    task.FAIL_DESCRIPTION = state == BACKUP_TASK_DONE ? L"" : L"上传文件失败";
    return task;
  }
  int StoredState() {
    tagBackupDirInfo dir;
    dir.LOCAL_PATH = kDir;
    EXPECT_TRUE(db.SelectDirMapByLocalPath(dir));
    return dir.BACKUP_STATE;
  }

  support::TempHome home;
  CBackupDB db;
  FakeBackupService service;
  FakeBackupWindow window;
  FakeProcessor processor;
  support::ManualClock clock;
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, clock};
  CAutoBackupDirItem item{app, &processor};
};

// A path filed twice waits and counts once; tasks leave in key order.
TEST_F(DirItemTest, PathsWaitOnceAndLeaveInOrder) {
  item.AddTask(Task(L"b.jpg"));
  item.AddTask(Task(L"a.jpg"));
  item.AddTask(Task(L"b.jpg"));
  item.AddTask(Task(L"sub", BACKUP_TASK_DIR, 0));
  EXPECT_EQ(item.WaitingCount(), 3u);
  EXPECT_EQ(item.FileTaskCount(), 2);
  EXPECT_TRUE(item.HasRunnableTasks());
  std::vector<std::wstring> order;
  tagBackupTask task;
  while (item.PopTask(task)) order.push_back(task.FILE_NAME);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"a.jpg", L"b.jpg", L"sub"}));
  EXPECT_FALSE(item.HasRunnableTasks());
}

// The batch ends once every task filed was committed: done without failures, and the
// rows of what went up are stored; with a failure the folder is done with failures, which
// the notice lists.
TEST_F(DirItemTest, BatchEndsWithItsLastTask) {
  for (const wchar_t* name : {L"a.jpg", L"b.jpg"}) item.AddTask(Task(name));
  tagBackupTask a;
  tagBackupTask b;
  ASSERT_TRUE(item.PopTask(a) && item.PopTask(b));
  item.CommitTask(Ended(a, BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_BACKING_UP);
  EXPECT_EQ(item.FileDoneCount(), 1);
  item.CommitTask(Ended(b, BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_DONE);
  EXPECT_EQ(StoredState(), DIR_STATE_DONE);
  tagBackupRemoteInfo row;
  row.REMOTE_NAME = L"b.jpg";
  row.REMOTE_PATH = L"\\P\\Photos\\";
  ASSERT_TRUE(db.SelectRemoteByNameAndPath(row));
  EXPECT_EQ(row.REMOTE_ID, L"id-b.jpg");

  item.AddTask(Task(L"c.jpg"));
  item.AddTask(Task(L"d.jpg"));
  tagBackupTask c;
  tagBackupTask d;
  ASSERT_TRUE(item.PopTask(c) && item.PopTask(d));
  item.CommitTask(Ended(c, BACKUP_TASK_FAILED));
  item.CommitTask(Ended(d, BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_FAILURES);
  const FakeBackupWindow::Notice last = window.Notices().back();
  EXPECT_EQ(last.message, static_cast<plat::UINT>(WM_BACKUP_DIR_PROGRESS));
  ASSERT_EQ(last.notice.listFailItem.size(), 1u);
  EXPECT_EQ(last.notice.listFailItem.front().path, std::wstring(kDir) + L"/c.jpg");
  EXPECT_EQ(item.FileTaskCount(), 0);  // counts start again with the next batch
}

// A commit stores the task's final record with the folder's rows: a done task's until the
// batch's end removes the done ones, a failed task's with its failure, which stays.
TEST_F(DirItemTest, CommitStoresTheTaskRecord) {
  std::vector<tagBackupTask> tasks = {Task(L"a.jpg"), Task(L"b.jpg"), Task(L"c.jpg")};
  for (tagBackupTask& task : tasks) {
    task.TASK_STATE = BACKUP_TASK_WAITING;
    ASSERT_TRUE(db.InsertTaskTable(task));
    item.AddTask(task);
  }
  const auto count = [&](int state) {
    int n = -1;
    EXPECT_TRUE(db.CountTaskByState(kDir, state, n));
    return n;
  };
  item.CommitTask(Ended(tasks[0], BACKUP_TASK_DONE));
  EXPECT_EQ(count(BACKUP_TASK_DONE), 1);
  item.CommitTask(Ended(tasks[1], BACKUP_TASK_FAILED));
  EXPECT_EQ(count(BACKUP_TASK_FAILED), 1);
  CStatement failure(db, u"SELECT FILE_NAME, FAIL_DESCRIPTION FROM T_BACKUP_TASK WHERE TASK_STATE = 6");
  ASSERT_EQ(failure.Step(), SQLITE_ROW);
  EXPECT_EQ(failure.Text(0), L"b.jpg");
  EXPECT_EQ(failure.Text(1), L"上传文件失败");
  item.CommitTask(Ended(tasks[2], BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_FAILURES);
  EXPECT_EQ(count(BACKUP_TASK_DONE), 0);
  EXPECT_EQ(count(BACKUP_TASK_FAILED), 1);
  EXPECT_EQ(count(BACKUP_TASK_WAITING), 0);
}

// Pausing puts the running tasks back among the waiting ones and pauses them; a task that
// then commits as done (its data had arrived) is not run again; resuming serves the rest and
// has the folder read anew for what changed meanwhile.
TEST_F(DirItemTest, PauseAndResume) {
  for (const wchar_t* name : {L"a.jpg", L"b.jpg"}) item.AddTask(Task(name));
  tagBackupTask record;
  ASSERT_TRUE(item.PopTask(record));
  ScriptedTask running(app, &processor, record, {});
  item.AddRunTask(&running);
  EXPECT_TRUE(item.PauseBackupDir());
  EXPECT_TRUE(running.m_bPaused);
  EXPECT_EQ(item.RunningCount(), 0u);
  EXPECT_EQ(item.WaitingCount(), 2u);
  EXPECT_FALSE(item.HasRunnableTasks());
  EXPECT_EQ(StoredState(), DIR_STATE_PAUSED);

  item.CommitTask(Ended(record, BACKUP_TASK_DONE));
  EXPECT_EQ(item.WaitingCount(), 1u);
  int state = -1;
  ASSERT_TRUE(item.ResumeBackupDir(state));
  EXPECT_EQ(state, DIR_STATE_BACKING_UP);
  EXPECT_TRUE(item.HasRunnableTasks());
  ASSERT_EQ(processor.events.size(), 1u);
  EXPECT_EQ(processor.events[0].nStartType, 4);
  EXPECT_EQ(processor.events[0].vecBackupDir, std::vector<std::wstring>{kDir});

  // Resumed with nothing waiting: done at once, read anew all the same.
  tagBackupTask rest;
  ASSERT_TRUE(item.PopTask(rest));
  item.CommitTask(Ended(rest, BACKUP_TASK_DONE));
  item.PauseBackupDir();
  ASSERT_TRUE(item.ResumeBackupDir(state));
  EXPECT_EQ(state, DIR_STATE_DONE);
  EXPECT_EQ(processor.events.size(), 2u);
}

// A folder read anew while a task of a path is under way (a resumed folder) files nothing for
// that path: the running task's commit ends the batch. A new record of the path (its content
// changed) waits and counts, and the batch waits for it too.
TEST_F(DirItemTest, ReadingARunningPathAgainAddsNothing) {
  tagBackupTask scanned = Task(L"a.jpg");
  scanned.ID = 7;
  item.AddTask(scanned);
  tagBackupTask record;
  ASSERT_TRUE(item.PopTask(record));
  ScriptedTask running(app, &processor, record, {});
  item.AddRunTask(&running);
  item.AddTask(scanned);
  EXPECT_EQ(item.WaitingCount(), 0u);
  EXPECT_EQ(item.FileTaskCount(), 1);
  item.CommitTask(Ended(record, BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_DONE);

  item.SetDirState(DIR_STATE_BACKING_UP);
  item.AddTask(scanned);
  ASSERT_TRUE(item.PopTask(record));
  ScriptedTask again(app, &processor, record, {});
  item.AddRunTask(&again);
  tagBackupTask changed = scanned;
  changed.ID = 8;
  item.AddTask(changed);
  EXPECT_EQ(item.WaitingCount(), 1u);
  item.CommitTask(Ended(record, BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_BACKING_UP);
  ASSERT_TRUE(item.PopTask(record));
  EXPECT_EQ(record.ID, 8);
  item.CommitTask(Ended(record, BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_DONE);
}

// A record pushed back (the pool refused it) waits again without being counted twice, so
// the batch still ends.
TEST_F(DirItemTest, PushedBackTaskCountsOnce) {
  item.AddTask(Task(L"a.jpg"));
  tagBackupTask record;
  ASSERT_TRUE(item.PopTask(record));
  item.PushBackTask(record);
  ASSERT_TRUE(item.PopTask(record));
  item.CommitTask(Ended(record, BACKUP_TASK_DONE));
  EXPECT_EQ(item.State(), DIR_STATE_DONE);
}

// Unbinding cancels the running tasks and removes the folder's rows.
TEST_F(DirItemTest, CancelRemovesTheRows) {
  item.AddTask(Task(L"a.jpg"));
  tagBackupTask record;
  ASSERT_TRUE(item.PopTask(record));
  ScriptedTask running(app, &processor, record, {});
  item.AddRunTask(&running);
  EXPECT_TRUE(item.CancelBackupDir());
  EXPECT_TRUE(running.m_bCancelled);
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = kDir;
  EXPECT_FALSE(db.SelectDirMapByLocalPath(dir));
}

}  // namespace
