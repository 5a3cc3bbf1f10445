/*
 * Keeps one row for each local item of the backup and offers look-ups by place, FILE_ID, MD5 or
 * folder. Writes bind their leading columns themselves and leave the shared runs of columns to
 * BindTail and BindStamp, while SELECT * results go through two readers that rely on the table's
 * column order. DEL_FLAG ties several methods into a sweep: ResetDelFlag puts the rows below a
 * folder to 0, an insert or update puts a row back to 1, and DeleteDelFlag removes what is still
 * 0. If the scan between them is broken off, SetDelFlag restores the 1s instead. CreateTable and
 * then AddStampColumns must have run before rows are written, since the insert names the stamp
 * columns.
 */
#include "Database/Backup/CBackupLocalT.h"

#include "Database/CStatement.h"
#include "Database/LikePattern.h"
#include "Database/RowReads.h"
#include "Log/Log.h"

namespace {

// Columns 0 to 14 of a SELECT *: every column but DEL_FLAG, SHARE_STATUS and the stamp.
void ReadLocalColumns(const CStatement& row, tagBackupLocalInfo& item) {
  int c = 0;
  item.ID = row.Int(c++);
  item.FILE_ID = row.Text(c++);
  item.LOCAL_PARENTID = row.Text(c++);
  item.LOCAL_NAME = row.Text(c++);
  item.LOCAL_TYPE = row.Text(c++);
  item.LOCAL_SIZE = row.Size(c++);
  item.LOCAL_RELPATH = row.Text(c++);
  item.LOCAL_TIME = row.Text(c++);
  item.LOCAL_ETAG = row.Text(c++);
  item.LOCAL_FILEVERSION = row.Text(c++);
  item.LOCAL_MODIFIED = row.Text(c++);
  item.LOCAL_STATE = row.Text(c++);
  item.CATALOG_NUM = row.Int(c++);
  item.MD5 = row.Text(c++);
  item.BACKUPSTATE = row.Int(c);
}

// The fixed positions hold because ALTER TABLE ADD puts a new column at the end: CreateTable adds
// 15 and 16, AddStampColumns then adds 17 to 20. Running the two in the other order would mix them
// up.
void ReadWholeLocal(const CStatement& row, tagBackupLocalInfo& item) {
  ReadLocalColumns(row, item);
  item.DEL_FLAG = row.Int(15);
  item.SHARE_STATUS = row.Int(16);
  item.LOCAL_WRITE_NS = row.Int64(17);
  item.LOCAL_CHANGE_NS = row.Int64(18);
  item.LOCAL_INODE = row.Int64(19);
  item.LOCAL_STAT_TIME = row.Int64(20);
}

// The slash goes on before the pattern is built, so folder "/a/b" covers "/a/b/c" but not its
// neighbour "/a/bc".
std::wstring Below(const std::wstring& folder) { return likepattern::StartingWith(folder + L"/"); }

// The item's columns as the write statements bind them, from LOCAL_TIME on: LOCAL_TIME,
// LOCAL_ETAG, LOCAL_FILEVERSION, LOCAL_MODIFIED, LOCAL_STATE, CATALOG_NUM, MD5, BACKUPSTATE.
void BindTail(CStatement& st, int from, const tagBackupLocalInfo& i) {
  st.Bind(from++, i.LOCAL_TIME);
  st.Bind(from++, i.LOCAL_ETAG);
  st.Bind(from++, i.LOCAL_FILEVERSION);
  st.Bind(from++, i.LOCAL_MODIFIED);
  st.Bind(from++, i.LOCAL_STATE);
  st.Bind(from++, i.CATALOG_NUM);
  st.Bind(from++, i.MD5);
  st.Bind(from, i.BACKUPSTATE);
}

// The file stamp's columns as the write statements bind them: LOCAL_WRITE_NS,
// LOCAL_CHANGE_NS, LOCAL_INODE, LOCAL_STAT_TIME.
void BindStamp(CStatement& st, int from, const tagBackupLocalInfo& i) {
  st.Bind(from++, i.LOCAL_WRITE_NS);
  st.Bind(from++, i.LOCAL_CHANGE_NS);
  st.Bind(from++, i.LOCAL_INODE);
  st.Bind(from, i.LOCAL_STAT_TIME);
}

// A macro and not a constant, because the compiler can join only literals into one format string.
// It holds four of the %s places, and the name comes before them.
#define LOCAL_ROW_TEXT L"LocalID：%s, LocalParentID：%s, LocalType：%s,  LocalPath：%s"

// format takes the name, FILE_ID, LOCAL_PARENTID, LOCAL_TYPE, LOCAL_RELPATH and, withState,
// BACKUPSTATE.
void LogLocal(const wchar_t* function, const wchar_t* format, const tagBackupLocalInfo& i, bool withState) {
  if (withState) {
    MGR_LOG(CLog::kInfo, function, format, i.LOCAL_NAME, i.FILE_ID, i.LOCAL_PARENTID, i.LOCAL_TYPE, i.LOCAL_RELPATH,
            i.BACKUPSTATE);
  } else {
    MGR_LOG(CLog::kInfo, function, format, i.LOCAL_NAME, i.FILE_ID, i.LOCAL_PARENTID, i.LOCAL_TYPE, i.LOCAL_RELPATH);
  }
}

}  // namespace

bool CBackupLocalT::CreateTable() {
  ExecStatement(
      u"CREATE TABLE T_BACKUP_LOCAL( ID INTEGER PRIMARY KEY AUTOINCREMENT, FILE_ID TEXT DEFAULT '', "
      u"LOCAL_PARENTID TEXT DEFAULT '', LOCAL_NAME TEXT DEFAULT '', LOCAL_TYPE TEXT DEFAULT '', LOCAL_SIZE INTEGER, "
      u"LOCAL_RELPATH TEXT DEFAULT '', LOCAL_TIME TEXT DEFAULT '', LOCAL_ETAG TEXT DEFAULT '', "
      u"LOCAL_FILEVERSION TEXT DEFAULT '', LOCAL_MODIFIED TEXT DEFAULT '', LOCAL_STATE TEXT DEFAULT '', "
      u"CATALOG_NUM INTEGER, MD5 TEXT DEFAULT '', BACKUPSTATE INTEGER, UNIQUE (LOCAL_NAME, LOCAL_RELPATH) )");
  // The result is not looked at: on a table that already has DEL_FLAG this fails and the next
  // column must still be tried. What the caller gets back tells only whether SHARE_STATUS was
  // added.
  ExecStatement(u"ALTER TABLE T_BACKUP_LOCAL ADD DEL_FLAG INTEGER");
  return ExecStatement(u"ALTER TABLE T_BACKUP_LOCAL ADD SHARE_STATUS INTEGER");
}

bool CBackupLocalT::AddStampColumns() {
  bool added = true;
  for (const char16_t* sql : {u"ALTER TABLE T_BACKUP_LOCAL ADD LOCAL_WRITE_NS INTEGER",
                              u"ALTER TABLE T_BACKUP_LOCAL ADD LOCAL_CHANGE_NS INTEGER",
                              u"ALTER TABLE T_BACKUP_LOCAL ADD LOCAL_INODE INTEGER",
                              u"ALTER TABLE T_BACKUP_LOCAL ADD LOCAL_STAT_TIME INTEGER"}) {
    // ExecStatement stands on the left so that it runs even after an earlier failure. Written the
    // other way round, && would skip the remaining columns once one of them was already there.
    added = ExecStatement(sql) && added;
  }
  return added;
}

// Adds a row marked 1 in DEL_FLAG, so a running sweep keeps it. A second row for the same name and
// path breaks the UNIQUE rule, which makes Run fail and the item get logged.
bool CBackupLocalT::InsertLocalTable(const tagBackupLocalInfo& item) {
  CStatement st(*this,
                u"INSERT INTO T_BACKUP_LOCAL(FILE_ID,LOCAL_PARENTID,LOCAL_NAME,LOCAL_TYPE,LOCAL_SIZE,LOCAL_RELPATH,"
                u"LOCAL_TIME,LOCAL_ETAG,LOCAL_FILEVERSION, LOCAL_MODIFIED, LOCAL_STATE, DEL_FLAG, CATALOG_NUM, MD5, "
                u"BACKUPSTATE, LOCAL_WRITE_NS, LOCAL_CHANGE_NS, LOCAL_INODE, LOCAL_STAT_TIME) "
                u"VALUES( ?, ? ,? ,? ,? ,? ,? ,?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)");
  if (!st.Ok()) {
    LogLocal(L"CBackupLocalT::InsertLocalTable", L"LocalT本地文件：%s ,入库失败！" LOCAL_ROW_TEXT, item, false);
    return false;
  }
  st.BindAll(item.FILE_ID, item.LOCAL_PARENTID, item.LOCAL_NAME, item.LOCAL_TYPE, item.LOCAL_SIZE, item.LOCAL_RELPATH);
  // The first six values fill positions 1 to 6, the tail fills 7 to 14 and the stamp 15 to 18. A
  // column added to the first group moves both start numbers.
  BindTail(st, 7, item);
  BindStamp(st, 15, item);
  if (st.Run()) return true;
  LogLocal(L"CBackupLocalT::InsertLocalTable", L"LocalT本地文件：%s ,入库失败！" LOCAL_ROW_TEXT L", SyncState：%d",
           item, true);
  return false;
}

// The UNIQUE rule on name and path leaves at most one match. ID, LOCAL_MODIFIED and LOCAL_STATE
// are not selected, so item keeps what it had in them.
bool CBackupLocalT::SelectLocalByPathAndName(tagBackupLocalInfo& item) {
  CStatement st(*this,
                u"SELECT FILE_ID,LOCAL_PARENTID,LOCAL_TYPE,LOCAL_SIZE,LOCAL_TIME,LOCAL_ETAG,LOCAL_FILEVERSION, "
                u"CATALOG_NUM, MD5, BACKUPSTATE, LOCAL_WRITE_NS, LOCAL_CHANGE_NS, LOCAL_INODE, LOCAL_STAT_TIME "
                u"FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH = ? AND LOCAL_NAME = ?");
  st.BindAll(item.LOCAL_RELPATH, item.LOCAL_NAME);
  return dbrows::ReadEachRow(st, item, [](const CStatement& row, tagBackupLocalInfo& out) {
    out.FILE_ID = row.Text(0);
    out.LOCAL_PARENTID = row.Text(1);
    out.LOCAL_TYPE = row.Text(2);
    out.LOCAL_SIZE = row.Size(3);
    out.LOCAL_TIME = row.Text(4);
    out.LOCAL_ETAG = row.Text(5);
    out.LOCAL_FILEVERSION = row.Text(6);
    out.CATALOG_NUM = row.Int(7);
    out.MD5 = row.Text(8);
    out.BACKUPSTATE = row.Int(9);
    out.LOCAL_WRITE_NS = row.Int64(10);  // NULL in a row without a stamp: 0
    out.LOCAL_CHANGE_NS = row.Int64(11);
    out.LOCAL_INODE = row.Int64(12);
    out.LOCAL_STAT_TIME = row.Int64(13);
  });
}

bool CBackupLocalT::SelectAllLocalOrdered(std::vector<tagBackupLocalInfo>& items) {
  // SQLite ignores case in table and column names, so this is the same table. CATALOG_NUM orders
  // the rows only within one LOCAL_TYPE.
  CStatement st(*this, u"select * from t_backup_local order by local_type, catalog_num");
  return dbrows::AppendRows(st, items, ReadWholeLocal);
}

// FILE_ID has no UNIQUE rule and the query no order, so with several matches any one of them may
// be returned. False covers both no match and a failed statement, and item is then unchanged.
bool CBackupLocalT::SelectLocalByFileId(tagBackupLocalInfo& item) {
  CStatement st(*this, u"SELECT * FROM T_BACKUP_LOCAL WHERE FILE_ID = ?");
  st.BindAll(item.FILE_ID);
  if (st.Step() != SQLITE_ROW) return false;
  ReadLocalColumns(st, item);
  return true;
}

// Rewrites the row found by name and path, stamp included, and marks it 1 for the sweep.
// SHARE_STATUS is not in the list and stays as it is.
bool CBackupLocalT::UpdateLocalTable(const tagBackupLocalInfo& item) {
  CStatement st(*this,
                u"UPDATE T_BACKUP_LOCAL SET FILE_ID = ?, LOCAL_PARENTID = ?,  LOCAL_TYPE = ?, LOCAL_SIZE = ?, "
                u"LOCAL_TIME = ?, LOCAL_ETAG = ?, LOCAL_FILEVERSION = ?, LOCAL_MODIFIED = ?, LOCAL_STATE = ?, "
                u"DEL_FLAG = 1, CATALOG_NUM = ?, MD5 = ?, BACKUPSTATE = ?, LOCAL_WRITE_NS = ?, LOCAL_CHANGE_NS = ?, "
                u"LOCAL_INODE = ?, LOCAL_STAT_TIME = ? WHERE LOCAL_NAME = ? AND LOCAL_RELPATH = ?");
  if (!st.Ok()) {
    LogLocal(L"CBackupLocalT::UpdateLocalTable", L"本地文件：%s ,更新失败！" LOCAL_ROW_TEXT L",  SyncState：%d", item,
             true);
    return false;
  }
  st.BindAll(item.FILE_ID, item.LOCAL_PARENTID, item.LOCAL_TYPE, item.LOCAL_SIZE);
  // Values 1 to 4 are bound above, the tail takes 5 to 12, the stamp 13 to 16, and the two keys 17
  // and 18.
  BindTail(st, 5, item);
  BindStamp(st, 13, item);
  st.Bind(17, item.LOCAL_NAME);
  st.Bind(18, item.LOCAL_RELPATH);
  // The first check caught a statement that could not be prepared; this one catches a failed bind
  // before anything is run.
  if (!st.Ok()) {
    LogLocal(L"CBackupLocalT::UpdateLocalTable",
             L"LocalT(159)本地文件：%s ,更新失败！" LOCAL_ROW_TEXT L",  SyncState：%d", item, true);
    return false;
  }
  if (st.Run()) return true;
  LogLocal(L"CBackupLocalT::UpdateLocalTable", L"LocalT本地文件：%s ,更新失败！" LOCAL_ROW_TEXT L",  SyncState：%d",
           item, true);
  return false;
}

// sql may hold only one question mark, since the pattern is the only value bound. Further
// conditions, such as DEL_FLAG = 0, have to be literals.
bool CBackupLocalT::RunBelow(const char16_t* sql, const std::wstring& folder) {
  CStatement st(*this, sql);
  st.BindAll(Below(folder));
  return st.Run();
}

// First step of the sweep. Rows that no insert or update touches after this are the ones
// DeleteDelFlag removes, so the scan of the same folder has to finish in between.
bool CBackupLocalT::ResetDelFlag(const std::wstring& folder) {
  MGR_LOG(CLog::kInfo, L"CBackupLocalT::ResetDelFlag", L"CBackupLocalT::ResetDelFlag --- 设置数据删除标志:%s", folder);
  return RunBelow(u"UPDATE T_BACKUP_LOCAL SET DEL_FLAG = 0 WHERE LOCAL_RELPATH LIKE ? ESCAPE '\\'", folder);
}

// Last step of the sweep. After a scan that stopped halfway this would also delete rows of files
// it had not reached yet; SetDelFlag is the call for that case.
bool CBackupLocalT::DeleteDelFlag(const std::wstring& folder) {
  MGR_LOG(CLog::kInfo, L"CBackupLocalT::DeleteDelFlag", L"CBackupLocalT::DeleteDelFlag --- 清理未更新删除标志数据:%s",
          folder);
  return RunBelow(u"DELETE FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH LIKE ? ESCAPE '\\' AND DEL_FLAG = 0", folder);
}

bool CBackupLocalT::DeleteLocalTable(const tagBackupLocalInfo& item) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH = ? AND LOCAL_NAME = ?");
  st.BindAll(item.LOCAL_RELPATH, item.LOCAL_NAME);
  if (st.Run()) return true;
  LogLocal(L"CBackupLocalT::DeleteLocalTable", L"LocalT本地文件：%s 删除失败," LOCAL_ROW_TEXT, item, false);
  return false;
}

// Finds the row by FILE_ID, so unlike UpdateLocalTable it can change the name and path. The change
// fails if another row already holds the new place. The stamp columns are not written and keep
// their values. Success is logged as well as failure.
bool CBackupLocalT::UpdateLocalTableByLocalId(const tagBackupLocalInfo& item) {
  CStatement st(*this,
                u"UPDATE T_BACKUP_LOCAL SET LOCAL_PARENTID = ?,  LOCAL_NAME = ?, LOCAL_TYPE = ?, LOCAL_SIZE = ?, "
                u"LOCAL_RELPATH = ?, LOCAL_TIME = ?, LOCAL_ETAG = ?, LOCAL_FILEVERSION = ?, LOCAL_MODIFIED = ?, "
                u"LOCAL_STATE = ?, DEL_FLAG = 1, CATALOG_NUM = ?, MD5 = ?, BACKUPSTATE = ? WHERE FILE_ID = ?");
  st.BindAll(item.LOCAL_PARENTID, item.LOCAL_NAME, item.LOCAL_TYPE, item.LOCAL_SIZE, item.LOCAL_RELPATH);
  // Five values come first, so the tail takes 6 to 13 and FILE_ID is 14.
  BindTail(st, 6, item);
  st.Bind(14, item.FILE_ID);
  const bool done = st.Run();
  LogLocal(L"CBackupLocalT::UpdateLocalTableByLocalId",
           done ? L"LocalT(231)本地文件：%s 更新成功," LOCAL_ROW_TEXT L",  SyncState：%d"
                : L"LocalT本地文件：%s 更新失败," LOCAL_ROW_TEXT L",  SyncState：%d",
           item, true);
  return done;
}

bool CBackupLocalT::DeleteAllLocal() { return ExecStatement(u"DELETE FROM T_BACKUP_LOCAL"); }

bool CBackupLocalT::SelectLocalFileByMd5(tagBackupLocalInfo& item) {
  // Restricted to type 'F', so rows of another type with the same MD5 are passed over. Several
  // files may share one MD5, and without an order any of them may be the one returned.
  CStatement st(*this, u"SELECT * FROM T_BACKUP_LOCAL WHERE LOCAL_TYPE = 'F' AND MD5 = ?");
  st.BindAll(item.MD5);
  if (st.Step() != SQLITE_ROW) return false;
  ReadLocalColumns(st, item);
  return true;
}

// Gives the rows below folder the mark of a touched row, so that a later DeleteDelFlag finds
// nothing to remove there until ResetDelFlag runs again.
bool CBackupLocalT::SetDelFlag(const std::wstring& folder) {
  MGR_LOG(CLog::kInfo, L"CBackupLocalT::SetDelFlag", L"CBackupLocalT::SetDelFlag --- 中断扫描取消设置数据删除标志:%s",
          folder);
  return RunBelow(u"UPDATE T_BACKUP_LOCAL SET DEL_FLAG = 1 WHERE LOCAL_RELPATH LIKE ? ESCAPE '\\'", folder);
}

bool CBackupLocalT::DeleteLocalTableByFileId(const tagBackupLocalInfo& item) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_LOCAL WHERE FILE_ID = ?");
  st.BindAll(item.FILE_ID);
  if (st.Run()) return true;
  LogLocal(L"CBackupLocalT::DeleteLocalTableByFileId", L"LocalT本地文件：%s 删除失败," LOCAL_ROW_TEXT, item, false);
  return false;
}

// Fills a map keyed by path and name joined without a separator, for example "/a/" and "b" give
// "/a/b". A row replaces an entry that already has its key, and entries already in items are not
// cleared.
bool CBackupLocalT::SelectAllLocalMap(std::map<std::wstring, tagBackupLocalInfo>& items) {
  CStatement st(*this, u"select * from t_backup_local");
  if (!st.Ok()) return false;
  for (;;) {
    const int rc = st.Step();
    // Only SQLITE_DONE means that the table was read to its end. On an error the result is false,
    // but the rows read up to then stay in the map.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE;
    tagBackupLocalInfo item;
    ReadLocalColumns(st, item);
    // std::move is only a cast here; the fields are moved inside the assignment, after the key has
    // been built from them.
    items[item.LOCAL_RELPATH + item.LOCAL_NAME] = std::move(item);
  }
}

// Takes states 1 and 4 back to 0 and leaves other values alone. Rows in states 0, 1 and 2 become
// 0, 0 and 2, a SetBackupState after that makes them 4, 4 and 2, and another reset returns them to
// 0, 0 and 2.
bool CBackupLocalT::ResetBackupState() {
  return ExecStatement(u"UPDATE T_BACKUP_LOCAL SET BACKUPSTATE = 0 where BACKUPSTATE = 1 OR BACKUPSTATE = 4");
}

bool CBackupLocalT::SetBackupState() {
  return ExecStatement(u"UPDATE T_BACKUP_LOCAL SET BACKUPSTATE = 4 where BACKUPSTATE = 0");
}

bool CBackupLocalT::UpdateShareStatus(tagBackupLocalInfo item) {
  CStatement st(*this, u"UPDATE T_BACKUP_LOCAL SET SHARE_STATUS = ? where FILE_ID = ? ");
  st.BindAll(item.SHARE_STATUS, item.FILE_ID);
  return st.Run();
}

bool CBackupLocalT::CountLocalByPathLike(const std::wstring& folder, int& count) {
  CStatement st(*this, u"SELECT COUNT(LOCAL_RELPATH) FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH LIKE ? ESCAPE '\\'");
  st.BindAll(Below(folder));
  if (st.Ok()) dbrows::ReadCount(st, count);
  return false;
}

// Reads with ReadLocalColumns, so DEL_FLAG, SHARE_STATUS and the stamp are not filled in the
// items; SelectLocalByPathLike does fill them.
bool CBackupLocalT::SelectLocalByPathLikeOrdered(std::vector<tagBackupLocalInfo>& items, const std::wstring& folder) {
  CStatement st(*this, u"SELECT * FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH LIKE ? ESCAPE '\\' ORDER BY CATALOG_NUM");
  st.BindAll(Below(folder));
  return dbrows::AppendRows(st, items, ReadLocalColumns);
}

// item gives the old place and the two strings the new one. The UNIQUE rule makes this fail if the
// new place is taken. Only this row changes: rows that lie below a renamed folder keep their old
// path.
bool CBackupLocalT::RenameLocal(const tagBackupLocalInfo& item, const std::wstring& newName,
                                const std::wstring& newPath) {
  CStatement st(
      *this, u"UPDATE T_BACKUP_LOCAL SET LOCAL_NAME = ?, LOCAL_RELPATH = ? WHERE LOCAL_NAME = ? AND LOCAL_RELPATH = ?");
  st.BindAll(newName, newPath, item.LOCAL_NAME, item.LOCAL_RELPATH);
  return st.Run();
}

bool CBackupLocalT::DeleteLocalTableByPathLike(const std::wstring& folder) {
  if (RunBelow(u"DELETE FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH LIKE ? ESCAPE '\\'", folder)) return true;
  MGR_LOG(CLog::kError, L"CBackupLocalT::DeleteLocalTableByPathLike", L"删除Local表目录记录失败！Dir:[%s]", folder);
  return false;
}

bool CBackupLocalT::SelectLocalByPathLike(const std::wstring& folder, std::vector<tagBackupLocalInfo>& items) {
  CStatement st(*this, u"SELECT * FROM T_BACKUP_LOCAL WHERE LOCAL_RELPATH LIKE ? ESCAPE '\\'");
  st.BindAll(Below(folder));
  return dbrows::AppendRows(st, items, ReadWholeLocal);
}
