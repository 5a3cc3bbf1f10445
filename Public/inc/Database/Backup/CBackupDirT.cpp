/*
 * Stores the map between local backup folders and their remote ids in one SQLite table. A method
 * builds a CStatement on the object's own connection, binds its values in the order of the SQL's
 * question marks, then runs it or hands it to a dbrows reader. Single-row selects take their
 * search key from the struct passed in and write the other columns back into it. Rows are
 * addressed by LOCAL_PATH or REMOTE_ID, and since neither is unique, one update or delete can
 * touch several rows. CreateTable has to come before the rest.
 */
#include "Database/Backup/CBackupDirT.h"

#include "Database/CStatement.h"
#include "Database/LikePattern.h"
#include "Database/RowReads.h"

namespace {

// PARENT_ID, LOCAL_PATH, TOKEN, BACKUP_STATE, BACKUP_TIME (the reads by remote id).
void ReadDirByRemote(const CStatement& row, tagBackupDirInfo& dir) {
  dir.PARENT_ID = row.Text(0);
  dir.LOCAL_PATH = row.Text(1);
  dir.TOKEN = row.Text(2);
  dir.BACKUP_STATE = row.Int(3);
  dir.BACKUP_TIME = row.Text(4);
}

// The indexes are the table's own column order, because this reads a SELECT *. A column put
// anywhere but at the end of CREATE TABLE shifts them.
void ReadWholeDir(const CStatement& row, tagBackupDirInfo& dir) {
  dir.ID = row.Int(0);
  dir.REMOTE_ID = row.Text(1);
  dir.PARENT_ID = row.Text(2);
  dir.LOCAL_PATH = row.Text(3);
  dir.TOKEN = row.Text(4);
  dir.BACKUP_STATE = row.Int(5);
  dir.BACKUP_TIME = row.Text(6);
}

}  // namespace

// There is no IF NOT EXISTS, so the call gives false when the table is already there.
bool CBackupDirT::CreateTable() {
  return ExecStatement(
      u"CREATE TABLE T_BACKUP_DIR_MAP( ID INTEGER PRIMARY KEY AUTOINCREMENT, REMOTE_ID TEXT DEFAULT '', "
      u"PARENT_ID TEXT DEFAULT '', LOCAL_PATH TEXT DEFAULT '', TOKEN TEXT DEFAULT '', BACKUP_STATE INTEGER, "
      u"BACKUP_TIME TEXT DEFAULT '' )");
}

// ID is left out for SQLite to assign. dir is const, so the new ID does not come back to the
// caller.
bool CBackupDirT::InsertDirMapTable(const tagBackupDirInfo& dir) {
  CStatement st(*this,
                u"INSERT INTO T_BACKUP_DIR_MAP(REMOTE_ID, PARENT_ID, LOCAL_PATH, TOKEN, BACKUP_STATE, BACKUP_TIME) "
                u"VALUES( ?, ?, ?, ?, ?, ? )");
  st.BindAll(dir.REMOTE_ID, dir.PARENT_ID, dir.LOCAL_PATH, dir.TOKEN, dir.BACKUP_STATE, dir.BACKUP_TIME);
  return st.Run();
}

bool CBackupDirT::SelectDirMapByLocalPath(tagBackupDirInfo& dir) {
  CStatement st(*this,
                u"SELECT REMOTE_ID, PARENT_ID, TOKEN, BACKUP_STATE, BACKUP_TIME FROM T_BACKUP_DIR_MAP "
                u"WHERE LOCAL_PATH = ?");
  st.BindAll(dir.LOCAL_PATH);
  // LOCAL_PATH is the search key and is not selected, so index 0 is REMOTE_ID here and
  // ReadDirByRemote would not fit. ID is not read either and keeps the value dir came with.
  return dbrows::ReadEachRow(st, dir, [](const CStatement& row, tagBackupDirInfo& out) {
    out.REMOTE_ID = row.Text(0);
    out.PARENT_ID = row.Text(1);
    out.TOKEN = row.Text(2);
    out.BACKUP_STATE = row.Int(3);
    out.BACKUP_TIME = row.Text(4);
  });
}

bool CBackupDirT::SelectDirMapByRemoteId(tagBackupDirInfo& dir) {
  CStatement st(*this,
                u"SELECT PARENT_ID, LOCAL_PATH, TOKEN, BACKUP_STATE, BACKUP_TIME FROM T_BACKUP_DIR_MAP "
                u"WHERE REMOTE_ID = ?");
  st.BindAll(dir.REMOTE_ID);
  return dbrows::ReadEachRow(st, dir, ReadDirByRemote);
}

bool CBackupDirT::SelectAllDirMap(std::vector<tagBackupDirInfo>& dirs) {
  CStatement st(*this, u"SELECT * FROM T_BACKUP_DIR_MAP");
  return dbrows::AppendRows(st, dirs, ReadWholeDir);
}

// LOCAL_PATH is the key and is bound last, as the sixth value. This method cannot move a row to
// another path.
bool CBackupDirT::UpdateDirMapTable(const tagBackupDirInfo& dir) {
  CStatement st(*this,
                u"UPDATE T_BACKUP_DIR_MAP SET REMOTE_ID = ?, PARENT_ID = ?, TOKEN = ?, BACKUP_STATE = ?, "
                u"BACKUP_TIME = ? WHERE LOCAL_PATH = ?");
  st.BindAll(dir.REMOTE_ID, dir.PARENT_ID, dir.TOKEN, dir.BACKUP_STATE, dir.BACKUP_TIME, dir.LOCAL_PATH);
  return st.Run();
}

bool CBackupDirT::DeleteDirMapByLocalPath(const tagBackupDirInfo& dir) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_DIR_MAP WHERE LOCAL_PATH = ?");
  st.BindAll(dir.LOCAL_PATH);
  return st.Run();
}

bool CBackupDirT::DeleteAllDirMap() { return ExecStatement(u"DELETE FROM T_BACKUP_DIR_MAP"); }

// dir.REMOTE_ID holds only the end of the id that is looked for. The reader does not write that
// field, so afterwards it still holds this ending and not the full id of the row.
bool CBackupDirT::SelectDirMapByRemoteIdLike(tagBackupDirInfo& dir) {
  CStatement st(*this,
                u"SELECT PARENT_ID, LOCAL_PATH, TOKEN, BACKUP_STATE, BACKUP_TIME FROM T_BACKUP_DIR_MAP "
                u"WHERE REMOTE_ID LIKE ? ESCAPE '\\'");
  st.BindAll(likepattern::EndingWith(dir.REMOTE_ID));
  return dbrows::ReadEachRow(st, dir, ReadDirByRemote);
}

bool CBackupDirT::DeleteDirMapByRemoteId(const tagBackupDirInfo& dir) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_DIR_MAP WHERE REMOTE_ID = ?");
  st.BindAll(dir.REMOTE_ID);
  return st.Run();
}

bool CBackupDirT::ResetDirMapToken() { return ExecStatement(u"UPDATE T_BACKUP_DIR_MAP SET TOKEN='0'"); }

bool CBackupDirT::UpdateTokenByRemoteId(const std::wstring& remoteId, const std::wstring& token) {
  CStatement st(*this, u"UPDATE T_BACKUP_DIR_MAP SET TOKEN = ? WHERE REMOTE_ID = ?");
  // The SQL wants the token first, the reverse of the parameter order. Both are wide strings, so a
  // swap would compile.
  st.BindAll(token, remoteId);
  return st.Run();
}

// A state of -1 and an empty time each mean that the column keeps its value. With state -1 and
// time "t" the SQL becomes SET BACKUP_TIME = ? WHERE LOCAL_PATH = ?.
bool CBackupDirT::UpdateBackupStateAndTime(const std::wstring& localPath, int state, const std::wstring& time) {
  const bool setState = state != -1;
  const bool setTime = !time.empty();
  // With neither value there would be nothing after SET, which is not valid SQL, so the call ends
  // before a statement is made.
  if (!setState && !setTime) return false;
  std::u16string sql = u"UPDATE T_BACKUP_DIR_MAP SET ";
  if (setState) sql += u"BACKUP_STATE = ?";
  if (setState && setTime) sql += u", ";
  if (setTime) sql += u"BACKUP_TIME = ?";
  sql += u" WHERE LOCAL_PATH = ?";
  CStatement st(*this, sql);
  // Positions follow the pieces that were added: state, time and path are 1, 2 and 3 when both are
  // set, but the path is 2 when only one is.
  int position = 1;
  if (setState) st.Bind(position++, state);
  if (setTime) st.Bind(position++, time);
  st.Bind(position, localPath);
  return st.Run();
}

bool CBackupDirT::CountDirMapByRemoteId(const std::wstring& remoteId, int& count) {
  CStatement st(*this, u"SELECT COUNT(ID) FROM T_BACKUP_DIR_MAP WHERE REMOTE_ID = ?");
  st.BindAll(remoteId);
  // ReadCount is not reached when the statement could not be prepared or bound, so count then
  // keeps its old value.
  return st.Ok() && dbrows::ReadCount(st, count);
}

bool CBackupDirT::CountDirMapByParentAndName(const std::wstring& parentId, const std::wstring& name, int& count) {
  CStatement st(*this, u"SELECT COUNT(ID) FROM T_BACKUP_DIR_MAP WHERE PARENT_ID = ? AND LOCAL_PATH LIKE ? ESCAPE '\\'");
  // The slash makes the name match as a whole last part: "docs" finds "/home/docs" but not
  // "/home/mydocs".
  st.BindAll(parentId, likepattern::EndingWith(L"/" + name));
  return st.Ok() && dbrows::ReadCount(st, count);
}
