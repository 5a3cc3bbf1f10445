#include <gtest/gtest.h>

#include "Database/Backup/CBackupDB.h"
#include "DatabaseTestSupport.h"
#include "support/TempHome.h"

namespace {

class BackupDBTest : public ::testing::Test {
 protected:
  support::TempHome home;
  std::string path = home.File("autoBackup.db");

  // Whether SQLite's plan for the query goes through the named index.
  bool PlanUses(const std::string& query, const std::string& index) const {
    return dbtest::Sqlite(path, "EXPLAIN QUERY PLAN " + query).find("USING INDEX " + index) != std::string::npos;
  }
};

// A fresh file holds the eight tables in UTF-16 under a write-ahead log, at the schema's
// version; the local table ends with DEL_FLAG and SHARE_STATUS, then the file stamp.
TEST_F(BackupDBTest, FreshFileHoldsEveryTable) {
  CBackupDB db;
  ASSERT_TRUE(db.InitDatabase(path));
  EXPECT_EQ(dbtest::Sqlite(path, "PRAGMA encoding"), "UTF-16le");
  EXPECT_EQ(dbtest::Sqlite(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(dbtest::Sqlite(path,
                           "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = "
                           "'table' AND name LIKE 'T\\_%' ESCAPE '\\' ORDER BY name)"),
            "T_BACKUP_DIR_MAP,T_BACKUP_LOCAL,T_BACKUP_REMOTE,T_BACKUP_TASK,T_CONFIG,T_EXTERNDEVICE_DIR_MAP,"
            "T_EXTERNDEVICE_REMOTE,T_EXTERNDEVICE_TASK");
  EXPECT_EQ(dbtest::Columns(path, "T_BACKUP_LOCAL"),
            "ID,FILE_ID,LOCAL_PARENTID,LOCAL_NAME,LOCAL_TYPE,LOCAL_SIZE,LOCAL_RELPATH,LOCAL_TIME,LOCAL_ETAG,"
            "LOCAL_FILEVERSION,LOCAL_MODIFIED,LOCAL_STATE,CATALOG_NUM,MD5,BACKUPSTATE,DEL_FLAG,SHARE_STATUS,"
            "LOCAL_WRITE_NS,LOCAL_CHANGE_NS,LOCAL_INODE,LOCAL_STAT_TIME");
  EXPECT_EQ(dbtest::Sqlite(path, "PRAGMA user_version"), "1");
  EXPECT_EQ(db.SchemaVersion(), CBackupDB::kSchemaVersion);
  EXPECT_EQ(dbtest::Columns(path, "T_BACKUP_DIR_MAP"),
            "ID,REMOTE_ID,PARENT_ID,LOCAL_PATH,TOKEN,BACKUP_STATE,BACKUP_TIME");
  EXPECT_EQ(dbtest::Columns(path, "T_BACKUP_REMOTE"),
            "REMOTE_ID,REMOTE_PARENTID,REMOTE_NAME,REMOTE_TYPE,REMOTE_SIZE,REMOTE_PATH,REMOTE_ETAG,REMOTE_FILEVERSION,"
            "CATALOG_NUM,MD5,TOMBSTONED");
  EXPECT_EQ(dbtest::Columns(path, "T_EXTERNDEVICE_TASK"), dbtest::Columns(path, "T_BACKUP_TASK"));
  // A second opening changes nothing.
  ASSERT_TRUE(db.InitDatabase(path));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT count(*) FROM pragma_table_info('T_BACKUP_LOCAL')"), "21");
}

// A file from before SHARE_STATUS gains the column at the end; its rows read NULL there.
TEST_F(BackupDBTest, OldFileGainsShareStatus) {
  dbtest::Sqlite(path,
                 "PRAGMA encoding = 'UTF-16'; CREATE TABLE T_BACKUP_LOCAL( ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "FILE_ID TEXT DEFAULT '', LOCAL_PARENTID TEXT DEFAULT '', LOCAL_NAME TEXT DEFAULT '', "
                 "LOCAL_TYPE TEXT DEFAULT '', LOCAL_SIZE INTEGER, LOCAL_RELPATH TEXT DEFAULT '', LOCAL_TIME TEXT "
                 "DEFAULT '', LOCAL_ETAG TEXT DEFAULT '', LOCAL_FILEVERSION TEXT DEFAULT '', LOCAL_MODIFIED TEXT "
                 "DEFAULT '', LOCAL_STATE TEXT DEFAULT '', CATALOG_NUM INTEGER, MD5 TEXT DEFAULT '', BACKUPSTATE "
                 "INTEGER, DEL_FLAG INTEGER, UNIQUE (LOCAL_NAME, LOCAL_RELPATH) ); "
                 "INSERT INTO T_BACKUP_LOCAL(LOCAL_NAME, LOCAL_RELPATH) VALUES ('a', '/b/')");
  CBackupDB db;
  ASSERT_TRUE(db.InitDatabase(path));
  EXPECT_TRUE(dbtest::Columns(path, "T_BACKUP_LOCAL")
                  .ends_with(",BACKUPSTATE,DEL_FLAG,SHARE_STATUS,LOCAL_WRITE_NS,LOCAL_CHANGE_NS,LOCAL_INODE,"
                             "LOCAL_STAT_TIME"));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT quote(SHARE_STATUS) FROM T_BACKUP_LOCAL"), "NULL");
}

// A file of before the file stamp (version 0, its rows written by an older client) is
// upgraded once: the stamp's columns join the local table, empty in the old rows, which read
// as before and without a stamp; the rows written now keep theirs. A second opening and a
// file of the version already change nothing.
TEST_F(BackupDBTest, OldRowsReadWithoutStamp) {
  {
    CBackupDB db;
    ASSERT_TRUE(db.InitDatabase(path));
  }
  dbtest::Sqlite(path,
                 "ALTER TABLE T_BACKUP_LOCAL DROP COLUMN LOCAL_WRITE_NS; ALTER TABLE T_BACKUP_LOCAL DROP COLUMN "
                 "LOCAL_CHANGE_NS; ALTER TABLE T_BACKUP_LOCAL DROP COLUMN LOCAL_INODE; ALTER TABLE T_BACKUP_LOCAL "
                 "DROP COLUMN LOCAL_STAT_TIME; PRAGMA user_version = 0; "
                 "INSERT INTO T_BACKUP_LOCAL(FILE_ID, LOCAL_NAME, LOCAL_TYPE, LOCAL_SIZE, LOCAL_RELPATH, LOCAL_TIME, "
                 "MD5, BACKUPSTATE, DEL_FLAG) VALUES ('F1', 'a.txt', 'F', 3, '/b/', '20260102030405', 'M', 2, 1)");
  CBackupDB db;
  ASSERT_TRUE(db.InitDatabase(path));
  EXPECT_EQ(db.SchemaVersion(), 1);
  tagBackupLocalInfo old;
  old.LOCAL_RELPATH = L"/b/";
  old.LOCAL_NAME = L"a.txt";
  ASSERT_TRUE(db.SelectLocalByPathAndName(old));
  EXPECT_EQ(old.FILE_ID, L"F1");
  EXPECT_EQ(old.LOCAL_SIZE, 3);
  EXPECT_EQ(old.LOCAL_TIME, L"20260102030405");
  EXPECT_EQ(old.MD5, L"M");
  EXPECT_EQ(old.LOCAL_STAT_TIME, 0);
  EXPECT_EQ(old.LOCAL_WRITE_NS, 0);

  old.LOCAL_WRITE_NS = 1767323045123456789;
  old.LOCAL_CHANGE_NS = 1767323046000000001;
  old.LOCAL_INODE = 1234567;
  old.LOCAL_STAT_TIME = 1767323100;
  ASSERT_TRUE(db.UpdateLocalTable(old));
  tagBackupLocalInfo fresh = old;
  fresh.LOCAL_NAME = L"b.txt";
  ASSERT_TRUE(db.InsertLocalTable(fresh));
  ASSERT_TRUE(db.InitDatabase(path));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT count(*) FROM pragma_table_info('T_BACKUP_LOCAL')"), "21");
  for (const wchar_t* name : {L"a.txt", L"b.txt"}) {
    tagBackupLocalInfo row;
    row.LOCAL_RELPATH = L"/b/";
    row.LOCAL_NAME = name;
    ASSERT_TRUE(db.SelectLocalByPathAndName(row));
    EXPECT_EQ(row.LOCAL_WRITE_NS, old.LOCAL_WRITE_NS);
    EXPECT_EQ(row.LOCAL_CHANGE_NS, old.LOCAL_CHANGE_NS);
    EXPECT_EQ(row.LOCAL_INODE, old.LOCAL_INODE);
    EXPECT_EQ(row.LOCAL_STAT_TIME, old.LOCAL_STAT_TIME);
  }
}

// The cloud rows are looked up by path and name through an index, in a fresh file and in a
// file made without it, whose rows stay as they were.
TEST_F(BackupDBTest, CloudRowsAreFoundByPathAndNameThroughAnIndex) {
  dbtest::Sqlite(path,
                 "PRAGMA encoding = 'UTF-16'; CREATE TABLE T_BACKUP_REMOTE( REMOTE_ID TEXT PRIMARY KEY DEFAULT '', "
                 "REMOTE_PARENTID TEXT DEFAULT '', REMOTE_NAME TEXT DEFAULT '', REMOTE_TYPE TEXT DEFAULT '', "
                 "REMOTE_SIZE INTEGER, REMOTE_PATH TEXT DEFAULT '', REMOTE_ETAG TEXT DEFAULT '', "
                 "REMOTE_FILEVERSION TEXT DEFAULT '', CATALOG_NUM INTEGER DEFAULT 0, MD5 TEXT DEFAULT '', "
                 "TOMBSTONED TEXT DEFAULT '' ); "
                 "INSERT INTO T_BACKUP_REMOTE(REMOTE_ID, REMOTE_NAME, REMOTE_PATH, TOMBSTONED) VALUES ('1', 'a', '/b/', '0')");
  for (int opening = 0; opening < 2; ++opening) {
    CBackupDB db;
    ASSERT_TRUE(db.InitDatabase(path));
    EXPECT_TRUE(PlanUses("SELECT REMOTE_ID FROM T_BACKUP_REMOTE WHERE REMOTE_NAME = 'a' AND REMOTE_PATH = '/b/' AND "
                         "TOMBSTONED = '0'",
                         "I_BACKUP_REMOTE_PATH_NAME"));
    tagBackupRemoteInfo row;
    row.REMOTE_NAME = L"a";
    row.REMOTE_PATH = L"/b/";
    ASSERT_TRUE(db.SelectRemoteByNameAndPath(row));
    EXPECT_EQ(row.REMOTE_ID, L"1");
  }
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT count(*) FROM T_BACKUP_REMOTE"), "1");
}

// An item's unfinished task is looked up through an index on path and name, in a fresh file
// and in a file made without it, whose rows stay as they were.
TEST_F(BackupDBTest, UnfinishedTasksAreFoundByPathAndNameThroughAnIndex) {
  ASSERT_TRUE(CBackupDB().InitDatabase(path));
  dbtest::Sqlite(path, "DROP INDEX I_BACKUP_TASK_PATH_NAME; "
                       "INSERT INTO T_BACKUP_TASK(TASK_TYPE, TASK_STATE, FILE_NAME, LOCAL_PATH, REMOTE_PATH) "
                       "VALUES (1, 2, 'a', '/b/', '\\b\\'), (1, 0, 'a', '/b/', '\\b\\')");
  for (int opening = 0; opening < 2; ++opening) {
    CBackupDB db;
    ASSERT_TRUE(db.InitDatabase(path));
    EXPECT_TRUE(PlanUses("SELECT ID FROM T_BACKUP_TASK WHERE TASK_TYPE = 1 AND FILE_NAME = 'a' AND LOCAL_PATH = '/b/' "
                         "AND REMOTE_PATH = '\\b\\' AND TASK_STATE != 2 AND TASK_STATE != 6",
                         "I_BACKUP_TASK_PATH_NAME"));
    tagBackupTaskInfo task;
    task.TASK_TYPE = 1;
    task.FILE_NAME = L"a";
    task.LOCAL_PATH = L"/b/";
    task.REMOTE_PATH = L"\\b\\";
    ASSERT_TRUE(db.SelectUnFinishTask(task));
    EXPECT_EQ(task.ID, 2);
  }
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT count(*) FROM T_BACKUP_TASK"), "2");
}

// A folder that cannot be made leaves the store closed: every operation fails.
TEST_F(BackupDBTest, MissingFolderLeavesTheStoreClosed) {
  CBackupDB db;
  EXPECT_FALSE(db.InitDatabase(home.File("missing/autoBackup.db")));
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = L"/a";
  EXPECT_FALSE(db.InsertDirMapTable(dir));
  EXPECT_FALSE(db.SelectDirMapByLocalPath(dir));
  EXPECT_EQ(db.IsRemoteExist(L"x"), 0);
  EXPECT_EQ(db.IsEDRemoteExist(L"x"), 0);
}

// The state and the time of a folder are written alone or together; with neither nothing runs.
TEST_F(BackupDBTest, StateAndTimeOfAFolder) {
  CBackupDB db;
  ASSERT_TRUE(db.InitDatabase(path));
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = L"/home/u/Photos";
  dir.BACKUP_STATE = 1;
  dir.BACKUP_TIME = L"2020-01-01 00:00:00";
  ASSERT_TRUE(db.InsertDirMapTable(dir));
  const auto row = [&] {
    return dbtest::Sqlite(path, "SELECT BACKUP_STATE || '|' || BACKUP_TIME FROM T_BACKUP_DIR_MAP");
  };
  EXPECT_TRUE(db.UpdateBackupStateAndTime(dir.LOCAL_PATH, -1, L"2021-02-02 02:02:02"));
  EXPECT_EQ(row(), "1|2021-02-02 02:02:02");
  EXPECT_TRUE(db.UpdateBackupStateAndTime(dir.LOCAL_PATH, 3, L""));
  EXPECT_EQ(row(), "3|2021-02-02 02:02:02");
  EXPECT_TRUE(db.UpdateBackupStateAndTime(dir.LOCAL_PATH, 2, L"2022-03-03 03:03:03"));
  EXPECT_EQ(row(), "2|2022-03-03 03:03:03");
  EXPECT_FALSE(db.UpdateBackupStateAndTime(dir.LOCAL_PATH, -1, L""));
}

// Counting the folders bound under a parent by name: '_' and '%' in a name match only
// themselves, and letter case counts.
TEST_F(BackupDBTest, FoldersByParentAndNameTakeTheNameLiterally) {
  CBackupDB db;
  ASSERT_TRUE(db.InitDatabase(path));
  for (const wchar_t* local : {L"/x/a_b", L"/y/axb", L"/z/a%b", L"/w/A_B"}) {
    tagBackupDirInfo dir;
    dir.LOCAL_PATH = local;
    dir.PARENT_ID = L"P";
    dir.REMOTE_ID = L"R";
    ASSERT_TRUE(db.InsertDirMapTable(dir));
  }
  int count = -1;
  ASSERT_TRUE(db.CountDirMapByParentAndName(L"P", L"a_b", count));
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(db.CountDirMapByParentAndName(L"P", L"a%b", count));
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(db.CountDirMapByParentAndName(L"Q", L"a_b", count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(db.CountDirMapByRemoteId(L"R", count));
  EXPECT_EQ(count, 4);
}

// Device tables: a device seen for the first time leaves the record as it was; a path
// without its separator also reaches sibling folders that begin with the same text.
TEST_F(BackupDBTest, DeviceTables) {
  CBackupDB db;
  ASSERT_TRUE(db.InitDatabase(path));
  tagEDDirMapInfo device;
  device.SN = L"disk&vol";
  device.DEVICE_NAME = L"untouched";
  EXPECT_FALSE(db.SelectEDDirMapBySN(device));
  EXPECT_EQ(device.DEVICE_NAME, L"untouched");
  ASSERT_TRUE(db.InsertEDDirMapTable(device));
  tagEDDirMapInfo read;
  read.SN = L"disk&vol";
  ASSERT_TRUE(db.SelectEDDirMapBySN(read));
  EXPECT_EQ(read.DEVICE_NAME, L"untouched");

  for (const wchar_t* folder : {L"\\D\\cam\\", L"\\D\\camera\\", L"\\D\\other\\"}) {
    tagEDRemoteInfo item;
    item.REMOTE_ID = std::wstring(L"id") + folder;
    item.REMOTE_PATH = folder;
    item.TOMBSTONED = L"0";
    ASSERT_TRUE(db.InsertEDRemoteTable(item));
  }
  EXPECT_TRUE(db.DeleteEDRemoteTableByPathLike(L"\\D\\cam"));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT REMOTE_PATH FROM T_EXTERNDEVICE_REMOTE"), "\\D\\other\\");
}

}  // namespace
