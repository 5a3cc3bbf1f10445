/*
 * Stores backup tasks in one SQLite table and answers questions about them by backup folder, state
 * or item. InsertTaskTable writes the new row's ID into the task and SelectUnFinishTask reads it
 * back, and UpdateTaskTable needs that ID to find the row. The queries treat a task as unfinished
 * when TASK_STATE is neither 2 nor 6, while the finished ones counted and deleted here are those
 * in state 2 alone. Binding, reading and the column list follow the order in CreateTableSql, so a
 * new column has to be added to each of them.
 */
#include "Database/Backup/CBackupTaskT.h"

#include "Database/CStatement.h"
#include "Database/LikePattern.h"
#include "Database/RowReads.h"
#include "Log/Log.h"

namespace {

// The stored columns but ID, in table order: six numbers as 64-bit values, then the texts.
void BindTaskColumns(CStatement& st, const tagBackupTaskInfo& t) {
  st.BindAll(static_cast<std::int64_t>(t.TASK_TYPE), static_cast<std::int64_t>(t.TASK_STATE), t.TOTAL_SIZE,
             t.COMPLETED_SIZE, t.BEGIN_TIME, t.END_TIME, t.BACKUP_DIR, t.FILE_ID, t.PARENT_ID, t.FILE_NAME,
             t.LOCAL_PATH, t.REMOTE_PATH, t.MD5, t.FILE_ETAG, t.FILE_VERSION, t.TASK_ID, t.TASK_URL, t.FAIL_DESCRIPTION,
             t.MODIFYTIME);
}

// Made for SELECT *, so unlike the bound columns it starts with ID at index 0. It writes the whole
// struct, including fields that were used as search keys.
void ReadTaskRow(const CStatement& row, tagBackupTaskInfo& t) {
  int c = 0;
  t.ID = row.Int(c++);
  t.TASK_TYPE = row.Int(c++);
  t.TASK_STATE = row.Int(c++);
  t.TOTAL_SIZE = row.Size(c++);
  t.COMPLETED_SIZE = row.Size(c++);
  t.BEGIN_TIME = row.Time(c++);
  t.END_TIME = row.Time(c++);
  t.BACKUP_DIR = row.Text(c++);
  t.FILE_ID = row.Text(c++);
  t.PARENT_ID = row.Text(c++);
  t.FILE_NAME = row.Text(c++);
  t.LOCAL_PATH = row.Text(c++);
  t.REMOTE_PATH = row.Text(c++);
  t.MD5 = row.Text(c++);
  t.FILE_ETAG = row.Text(c++);
  t.FILE_VERSION = row.Text(c++);
  t.TASK_ID = row.Text(c++);
  t.TASK_URL = row.Text(c++);
  t.FAIL_DESCRIPTION = row.Text(c++);
  t.MODIFYTIME = row.Text(c);
}

constexpr char16_t kTaskColumns[] =
    u"TASK_TYPE, TASK_STATE, TOTAL_SIZE, COMPLETED_SIZE, BEGIN_TIME, END_TIME, BACKUP_DIR, FILE_ID, PARENT_ID, "
    u"FILE_NAME, LOCAL_PATH, REMOTE_PATH, MD5, FILE_ETAG, FILE_VERSION, TASK_ID, TASK_URL, FAIL_DESCRIPTION, "
    u"MODIFYTIME";

}  // namespace

// The table name is a parameter so that the same layout can be given to a table of another name.
// It is joined into the text because SQL cannot bind a name. SQLite gives the DATATIME columns
// numeric affinity, so the 64-bit times stay integers.
std::u16string CBackupTaskT::CreateTableSql(std::u16string_view table) {
  return u"CREATE TABLE " + std::u16string(table) +
         u"( ID INTEGER PRIMARY KEY AUTOINCREMENT, TASK_TYPE INTEGER, TASK_STATE INTEGER, TOTAL_SIZE INTEGER, "
         u"COMPLETED_SIZE INTEGER, BEGIN_TIME DATATIME, END_TIME DATATIME, BACKUP_DIR TEXT DEFAULT '', "
         u"FILE_ID TEXT DEFAULT '', PARENT_ID TEXT DEFAULT '', FILE_NAME TEXT DEFAULT '', LOCAL_PATH TEXT DEFAULT '', "
         u"REMOTE_PATH TEXT DEFAULT '', MD5 TEXT DEFAULT '', FILE_ETAG TEXT DEFAULT '', FILE_VERSION TEXT DEFAULT '', "
         u"TASK_ID TEXT DEFAULT '', TASK_URL TEXT DEFAULT '', FAIL_DESCRIPTION TEXT DEFAULT '', "
         u"MODIFYTIME TEXT DEFAULT '' )";
}

// A scan looks up the item's unfinished task for every file it meets: without an index each
// look-up read the whole table, which the scan itself fills a row a file.
bool CBackupTaskT::CreateTable() {
  const bool created = ExecStatement(CreateTableSql(u"T_BACKUP_TASK"));
  // The index starts with the two columns SelectUnFinishTask compares for equality. Its result
  // does not count: a table that already exists makes the call return false but still gets the
  // index.
  ExecStatement(u"CREATE INDEX IF NOT EXISTS I_BACKUP_TASK_PATH_NAME ON T_BACKUP_TASK(LOCAL_PATH, FILE_NAME)");
  return created;
}

bool CBackupTaskT::InsertTaskTable(tagBackupTaskInfo& task) {
  CStatement st(*this, std::u16string(u"INSERT INTO T_BACKUP_TASK(") + kTaskColumns +
                           u") VALUES( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )");
  BindTaskColumns(st, task);
  if (st.Run()) {
    // ID is the table's rowid, so the last inserted rowid is the new ID. It is set only on
    // success; after a failure task.ID is what the caller passed in.
    task.ID = static_cast<int>(st.InsertedRowId());
    return true;
  }
  MGR_LOG(CLog::kInfo, L"CBackupTaskT::InsertTaskTable",
          L"BackupTask表入库失败! TaskType:%d, Name:%s, LocalPath:%s, RemotePath:%s", task.TASK_TYPE, task.FILE_NAME,
          task.LOCAL_PATH, task.REMOTE_PATH);
  return false;
}

bool CBackupTaskT::UpdateTaskTable(const tagBackupTaskInfo& task) {
  CStatement st(*this,
                u"UPDATE T_BACKUP_TASK SET TASK_TYPE = ?, TASK_STATE = ?, TOTAL_SIZE = ?, COMPLETED_SIZE = ?, "
                u"BEGIN_TIME = ?, END_TIME = ?, BACKUP_DIR = ?, FILE_ID = ?, PARENT_ID = ?, FILE_NAME = ?, "
                u"LOCAL_PATH = ?, REMOTE_PATH = ?, MD5 = ?, FILE_ETAG = ?, FILE_VERSION = ?, TASK_ID = ?, "
                u"TASK_URL = ?, FAIL_DESCRIPTION = ?, MODIFYTIME = ? WHERE ID = ?");
  BindTaskColumns(st, task);
  // ID follows the 19 shared columns. It must come from an insert or a select, since an ID with no
  // row updates nothing and SQLite does not treat that as an error.
  st.Bind(20, task.ID);
  if (st.Run()) return true;
  MGR_LOG(CLog::kInfo, L"CBackupTaskT::UpdateTaskTable",
          L"BackupTask表更新失败! TaskType:%d, Name:%s, LocalPath:%s, RemotePath:%s", task.TASK_TYPE, task.FILE_NAME,
          task.LOCAL_PATH, task.REMOTE_PATH);
  return false;
}

// Returns the highest ID still in the table, not the last one given out: with rows 1 to 5 and row
// 5 deleted it is 4, while AUTOINCREMENT gives the next row 6. This is the number in ID, not the
// text in TASK_ID. On an empty table max yields one row holding NULL.
bool CBackupTaskT::GetMaxTaskId(int& id) {
  CStatement st(*this, u"SELECT max(ID) FROM T_BACKUP_TASK");
  return dbrows::ReadEachRow(st, id, [](const CStatement& row, int& out) { out = row.Int(0); });
}

bool CBackupTaskT::GetUnFinishTaskCount(const std::wstring& backupDir, int& count) {
  CStatement st(*this,
                u"SELECT count(ID) FROM T_BACKUP_TASK WHERE BACKUP_DIR = ? AND TASK_STATE != 2 AND TASK_STATE != 6");
  st.BindAll(backupDir);
  return st.Ok() && dbrows::ReadCount(st, count);
}

// Removes tasks in any state whose LOCAL_PATH lies below path. The added slash keeps "/a/b" from
// also reaching "/a/bc".
bool CBackupTaskT::DeleteTaskByPathLike(const std::wstring& path) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_TASK WHERE LOCAL_PATH LIKE ? ESCAPE '\\'");
  st.BindAll(likepattern::StartingWith(path + L"/"));
  if (st.Run()) return true;
  MGR_LOG(CLog::kError, L"CBackupTaskT::DeleteTaskByPathLike", L"删除Task表目录记录失败！Dir:[%s]", path);
  return false;
}

// Type, name and both paths in task are the search keys. A match overwrites the whole struct, so
// task then carries the stored ID and progress and can be passed on to UpdateTaskTable.
bool CBackupTaskT::SelectUnFinishTask(tagBackupTaskInfo& task) {
  CStatement st(*this,
                u"SELECT * FROM T_BACKUP_TASK WHERE TASK_TYPE = ? AND FILE_NAME = ? AND LOCAL_PATH = ? AND "
                u"REMOTE_PATH = ? AND TASK_STATE != 2 AND TASK_STATE != 6");
  st.BindAll(static_cast<std::int64_t>(task.TASK_TYPE), task.FILE_NAME, task.LOCAL_PATH, task.REMOTE_PATH);
  return dbrows::ReadEachRow(st, task, ReadTaskRow);
}

// With states 0, 2, 3 and 6 in a folder and state 5 given, the rows become 5, 2, 5 and 6. If state
// is itself 2 or 6, the changed rows stop being unfinished and a second call no longer reaches
// them.
bool CBackupTaskT::SetUnFinishTaskStateByBackupDir(const std::wstring& backupDir, int state) {
  CStatement st(
      *this, u"UPDATE T_BACKUP_TASK SET TASK_STATE = ? WHERE BACKUP_DIR = ? AND TASK_STATE != 2 AND TASK_STATE != 6");
  st.BindAll(static_cast<std::int64_t>(state), backupDir);
  if (st.Run()) return true;
  MGR_LOG(CLog::kError, L"CBackupTaskT::SetUnFinishTaskStateByBackupDir",
          L"BackupTask表更新状态失败! TaskState:%d, BackupDir:%s", state, backupDir);
  return false;
}

bool CBackupTaskT::DeleteTaskByTaskState(const std::wstring& backupDir, int state) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_TASK WHERE TASK_STATE = ? AND BACKUP_DIR = ?");
  // The state is bound first, as in the SQL, although it is the second parameter. CountTaskByState
  // has them the other way round.
  st.BindAll(static_cast<std::int64_t>(state), backupDir);
  if (st.Run()) return true;
  MGR_LOG(CLog::kError, L"CBackupTaskT::DeleteTaskByTaskState",
          L"删除自动备份目录下指定任务状态的任务记录失败！TaskState: %d, Dir:[%s]", state, backupDir);
  return false;
}

// Also takes away the rows GetFinishTaskSize adds up, so the size has to be read before this call.
bool CBackupTaskT::DeleteFinishTaskByBackupDir(const std::wstring& backupDir) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_TASK WHERE BACKUP_DIR = ? AND TASK_STATE = 2");
  st.BindAll(backupDir);
  if (st.Run()) return true;
  MGR_LOG(CLog::kError, L"CBackupTaskT::DeleteFinishTaskByBackupDir",
          L"删除自动备份目录下已经成功完成的任务记录失败！Dir:[%s]", backupDir);
  return false;
}

// Adds up TOTAL_SIZE, not COMPLETED_SIZE, of the tasks in state 2. Without such a task sum gives
// one row holding NULL and not an empty result, so the reader still runs, and Int64 turns the NULL
// into 0.
bool CBackupTaskT::GetFinishTaskSize(const std::wstring& backupDir, std::int64_t& size) {
  CStatement st(*this, u"SELECT sum(TOTAL_SIZE) FROM T_BACKUP_TASK WHERE BACKUP_DIR = ? AND TASK_STATE = 2");
  st.BindAll(backupDir);
  return dbrows::ReadEachRow(st, size, [](const CStatement& row, std::int64_t& out) { out = row.Int64(0); });
}

// Counts one exact state, so unlike GetUnFinishTaskCount it can also be asked about 2 and 6. When
// the statement fails, count is not touched.
bool CBackupTaskT::CountTaskByState(const std::wstring& backupDir, int state, int& count) {
  CStatement st(*this, u"SELECT count(ID) FROM T_BACKUP_TASK WHERE BACKUP_DIR = ? AND TASK_STATE = ?");
  st.BindAll(backupDir, static_cast<std::int64_t>(state));
  return st.Ok() && dbrows::ReadCount(st, count);
}
