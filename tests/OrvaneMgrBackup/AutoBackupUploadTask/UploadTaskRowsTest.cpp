#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AutoBackupIncUploadTask/CAutoBackupIncUploadTask.h"
#include "AutoBackupUploadTask/CAutoBackupUploadTask.h"
#include "Database/Backup/CBackupDB.h"
#include "Database/CStatement.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"
#include "support/DeepTree.h"
#include "support/TempHome.h"

namespace {

constexpr std::uint64_t kSize = 4096;

// A full upload of one small file, driven step by step as the pool drives it, against a
// store that notes each write of the task's row (a trigger on T_BACKUP_TASK).
class UploadTaskRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    ASSERT_TRUE(
        db.ExecSql("CREATE TABLE ROW_WRITES (STATE INTEGER, COMPLETED INTEGER, TASK INTEGER); "
                   "CREATE TRIGGER NOTE_ROW_WRITE AFTER UPDATE ON T_BACKUP_TASK BEGIN INSERT INTO ROW_WRITES VALUES "
                   "(NEW.TASK_STATE, NEW.COMPLETED_SIZE, NEW.TASK_ID != ''); END"));
    support::WriteFile(files.File("a.bin"), std::string(kSize, 'a'));
    record.BACKUP_DIR = plat::FromUtf8(files.Path());
    record.LOCAL_PATH = record.BACKUP_DIR + L"/";
    record.FILE_NAME = L"a.bin";
    record.PARENT_ID = L"P";
    record.TASK_TYPE = BACKUP_TASK_UPLOAD;
    record.TASK_STATE = BACKUP_TASK_WAITING;
    ASSERT_TRUE(db.InsertTaskTable(record));

    tagNewContentInfo content;
    content.contentID = L"CID1";
    content.isNeedUpload = 1;
    service.uploadRequestAnswer.uploadTaskID = L"TASK1";
    service.uploadRequestAnswer.redirectionUrl = L"http://upload/TASK1";
    service.uploadRequestAnswer.vecNewContentIDList = {content};
    service.uploadAnswer = [this](tagTaskInfo& task) { transfer = &task; };
  }

  // The transfer at position, done when done.
  void Transfer(std::uint64_t position, bool done) {
    tagTaskProgress* progress = transfer->LockProgress();
    progress->nDoneSize = position;
    transfer->UnlockProgress();
    if (done) transfer->Finish(STATUS_SUCC);
  }

  // The row's writes so far: "state completed", with " task" while it names the upload.
  std::vector<std::string> RowWrites() {
    std::vector<std::string> writes;
    CStatement st(db, u"SELECT STATE, COMPLETED, TASK FROM ROW_WRITES ORDER BY rowid");
    while (st.Step() == SQLITE_ROW) {
      writes.push_back(std::to_string(st.Int(0)) + " " + std::to_string(st.Int64(1)) + (st.Int(2) ? " task" : ""));
    }
    return writes;
  }

  support::TempHome home;
  support::TempDir files;
  CBackupDB db;
  FakeBackupService service;
  FakeProcessor processor;
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, nullptr, {}}, plat::SystemClock()};
  tagBackupTask record;
  tagTaskInfo* transfer = nullptr;  // the task's, once its data is sent
};

// The row is stored where a later start needs it: once the service took the announcement
// (the upload to resume), at each poll that moved the transfer on, and with the end. A poll
// before any byte changes nothing stored, and the poll that finds the transfer done leaves
// the row to the commit right after it.
TEST_F(UploadTaskRowsTest, RowIsStoredOnlyWhereItChanges) {
  const struct {
    std::vector<std::uint64_t> polls;  // the transfer's position at each poll, done at the last
    std::vector<std::string> writes;
  } cases[] = {
      {{kSize}, {"1 0 task", "2 4096 task"}},
      {{0, kSize}, {"1 0 task", "2 4096 task"}},
      {{0, 1000, 1000, kSize}, {"1 0 task", "1 1000 task", "2 4096 task"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.polls));
    ASSERT_TRUE(db.ExecSql("DELETE FROM ROW_WRITES"));
    processor.servesFolders = false;  // the task stores its end itself
    CAutoBackupUploadTask task(app, &processor, record);
    task.InitRunState();
    ASSERT_TRUE(task.PrepareRun());
    task.Run();
    ASSERT_NE(transfer, nullptr);
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
      Transfer(c.polls[i], i + 1 == c.polls.size());
      task.QueryProcess();
    }
    EXPECT_TRUE(task.m_bFinished);
    EXPECT_EQ(task.DecideOutcome(), BACKUP_TASK_DONE);
    task.Commit();
    EXPECT_EQ(RowWrites(), c.writes);
    transfer = nullptr;
  }
}

// A file that is there but lies deeper than a path reaches fails for good saying that its
// path is too long, not that it was removed or is held: in the upload and in the
// incremental upload.
TEST_F(UploadTaskRowsTest, FileBeyondThePathLimitSaysItsPathIsTooLong) {
  std::string folder;
  while (folder.size() + 3 <= 246) folder += "深";
  const support::DeepTree tree(files.Path(), 17, folder, "深处 文件_1%.bin", "deep");
  ASSERT_TRUE(tree.Made());
  tagBackupTask deep = record;
  deep.LOCAL_PATH = plat::FromUtf8(tree.DeepestFolder() + "/");
  deep.FILE_NAME = L"深处 文件_1%.bin";
  CAutoBackupUploadTask upload(app, &processor, deep);
  CAutoBackupIncUploadTask incremental(app, &processor, deep);
  for (CAutoBackupTask* task : {static_cast<CAutoBackupTask*>(&upload), static_cast<CAutoBackupTask*>(&incremental)}) {
    task->InitRunState();
    EXPECT_FALSE(task->PrepareRun());
    EXPECT_TRUE(task->m_bFinished);
    EXPECT_EQ(task->CopyTask().FAIL_DESCRIPTION, L"文件路径过长");
  }
}

// A folder item that takes the commit stores the row itself: the task adds no write of its
// own, and every progress step still reaches the item.
TEST_F(UploadTaskRowsTest, CommitTakenByTheFolderItemIsNotStoredTwice) {
  CAutoBackupUploadTask task(app, &processor, record);
  task.InitRunState();
  ASSERT_TRUE(task.PrepareRun());
  task.Run();
  ASSERT_NE(transfer, nullptr);
  Transfer(0, false);
  task.QueryProcess();
  Transfer(kSize, true);
  task.QueryProcess();
  task.DecideOutcome();
  task.Commit();
  EXPECT_EQ(RowWrites(), std::vector<std::string>{"1 0 task"});
  ASSERT_EQ(processor.commits.size(), 1u);
  EXPECT_EQ(processor.commits.front().TASK_STATE, BACKUP_TASK_DONE);
  std::int64_t stepped = 0;
  for (const tagBackupTask& step : processor.progress) stepped += step.StepBytes;
  EXPECT_EQ(processor.progress.size(), 3u);  // the announcement's and both polls'
  EXPECT_EQ(stepped, static_cast<std::int64_t>(kSize));
}

}  // namespace
