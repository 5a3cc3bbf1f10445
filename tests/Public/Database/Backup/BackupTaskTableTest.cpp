#include <gtest/gtest.h>

#include "Database/Backup/CBackupDB.h"
#include "DatabaseTestSupport.h"
#include "support/TempHome.h"

namespace {

tagBackupTaskInfo Task(const std::wstring& name, int state, std::int64_t size = 1) {
  tagBackupTaskInfo task;
  task.TASK_TYPE = 1;
  task.TASK_STATE = state;
  task.TOTAL_SIZE = size;
  task.BACKUP_DIR = L"/home/u/B";
  task.FILE_NAME = name;
  task.LOCAL_PATH = L"/home/u/B/";
  task.REMOTE_PATH = L"\\P\\B\\";
  return task;
}

class BackupTaskTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(db.InitDatabase(path)); }
  support::TempHome home;
  std::string path = home.File("autoBackup.db");
  CBackupDB db;
};

// An inserted task knows its row: the unfinished row of its place is found with that id, and
// updates by id reach it.
TEST_F(BackupTaskTableTest, InsertedTaskKnowsItsRow) {
  tagBackupTaskInfo first = Task(L"a.txt", -1);
  ASSERT_TRUE(db.InsertTaskTable(first));
  tagBackupTaskInfo second = Task(L"b.txt", -1);
  ASSERT_TRUE(db.InsertTaskTable(second));
  EXPECT_GT(second.ID, first.ID);
  int max = 0;
  ASSERT_TRUE(db.GetMaxTaskId(max));
  EXPECT_EQ(max, second.ID);

  second.TASK_ID = L"T9";
  second.BEGIN_TIME = 4294967296 + 7;  // read back as its lower 32 bits
  ASSERT_TRUE(db.UpdateTaskTable(second));
  tagBackupTaskInfo found = Task(L"b.txt", 0);
  ASSERT_TRUE(db.SelectUnFinishTask(found));
  EXPECT_EQ(found.ID, second.ID);
  EXPECT_EQ(found.TASK_ID, L"T9");
  EXPECT_EQ(found.BEGIN_TIME, 7);
}

// Unfinished means neither done (2) nor failed for good (6); done sizes add up past 4 GiB.
TEST_F(BackupTaskTableTest, UnfinishedCountsAndDoneSizes) {
  for (int state : {-1, 1, 3, 4, 5}) {
    tagBackupTaskInfo task = Task(L"u" + std::to_wstring(state), state);
    ASSERT_TRUE(db.InsertTaskTable(task));
  }
  for (int i = 0; i < 2; ++i) {
    tagBackupTaskInfo done = Task(L"d" + std::to_wstring(i), 2, 3000000000);
    ASSERT_TRUE(db.InsertTaskTable(done));
  }
  tagBackupTaskInfo failed = Task(L"f", 6);
  ASSERT_TRUE(db.InsertTaskTable(failed));
  int count = 0;
  ASSERT_TRUE(db.GetUnFinishTaskCount(L"/home/u/B", count));
  EXPECT_EQ(count, 5);
  std::int64_t size = 0;
  ASSERT_TRUE(db.GetFinishTaskSize(L"/home/u/B", size));
  EXPECT_EQ(size, 6000000000);

  // The local scan's mark: unfinished tasks to -1, then those still at -1 deleted.
  ASSERT_TRUE(db.SetUnFinishTaskStateByBackupDir(L"/home/u/B", -1));
  ASSERT_TRUE(db.DeleteTaskByTaskState(L"/home/u/B", -1));
  ASSERT_TRUE(db.GetUnFinishTaskCount(L"/home/u/B", count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(db.DeleteFinishTaskByBackupDir(L"/home/u/B"));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT FILE_NAME FROM T_BACKUP_TASK"), "f");
}

// The tasks below a folder go with it; a sibling whose name differs at a '_' stays.
TEST_F(BackupTaskTableTest, TasksBelowAFolder) {
  tagBackupTaskInfo inside = Task(L"a", 0);
  inside.LOCAL_PATH = L"/home/u/B_1/x/";
  tagBackupTaskInfo sibling = Task(L"b", 0);
  sibling.LOCAL_PATH = L"/home/u/Bx1/";
  ASSERT_TRUE(db.InsertTaskTable(inside));
  ASSERT_TRUE(db.InsertTaskTable(sibling));
  ASSERT_TRUE(db.DeleteTaskByPathLike(L"/home/u/B_1"));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT FILE_NAME FROM T_BACKUP_TASK"), "b");
}

}  // namespace
