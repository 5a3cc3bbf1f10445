/*
 * Keeps the remote side's items in one SQLite table whose primary key is REMOTE_ID. One column
 * list serves the insert and the selects, and the remotecols helpers read and bind in that same
 * order, so the list and the helpers must change together. TOMBSTONED is text: the look-ups by
 * name and path and by folder accept only rows holding '0', while those by id or MD5 and the full
 * listing return rows whatever it holds. Failed writes through a statement are logged with the
 * item they were for.
 */
#include "Database/Backup/CBackupRemoteT.h"

#include "Database/Backup/RemoteColumns.h"
#include "Database/CStatement.h"
#include "Database/LikePattern.h"
#include "Database/RowReads.h"
#include "Log/Log.h"

namespace {

// Gives remotecols::Read the two-argument form the dbrows readers call. The 0 says that the remote
// columns start at the first column of the result.
void ReadRemoteRow(const CStatement& row, tagBackupRemoteInfo& item) { remotecols::Read(row, 0, item); }

// Literals in a macro, so that they join with the SQL around them at compile time. The list has
// eleven columns, and the insert needs as many question marks.
#define REMOTE_COLUMNS                                                                                         \
  u"REMOTE_ID,REMOTE_PARENTID,REMOTE_NAME,REMOTE_TYPE,REMOTE_SIZE,REMOTE_PATH,REMOTE_ETAG,REMOTE_FILEVERSION," \
  u"CATALOG_NUM, MD5, TOMBSTONED"
#define REMOTE_ROW_TEXT L"RemoteID：%s, RemoteParentID：%s, RemoteType：%s,  RemotePath：%s"

void LogRemote(const wchar_t* function, const wchar_t* format, const tagBackupRemoteInfo& i) {
  MGR_LOG(CLog::kInfo, function, format, i.REMOTE_NAME, i.REMOTE_ID, i.REMOTE_PARENTID, i.REMOTE_TYPE, i.REMOTE_PATH);
}

}  // namespace

// The rows are found by path and name at every committed task: without an index each look-up
// read the whole table, so a backup slowed down with every file the account already held.
bool CBackupRemoteT::CreateTable() {
  // The result is kept so that the index cannot change it. On a table that already exists this is
  // false, yet the next line still adds the index if it is missing.
  const bool created = ExecStatement(
      u"CREATE TABLE T_BACKUP_REMOTE( REMOTE_ID TEXT PRIMARY KEY DEFAULT '', REMOTE_PARENTID TEXT DEFAULT '', "
      u"REMOTE_NAME TEXT DEFAULT '', REMOTE_TYPE TEXT DEFAULT '', REMOTE_SIZE INTEGER, REMOTE_PATH TEXT DEFAULT '', "
      u"REMOTE_ETAG TEXT DEFAULT '', REMOTE_FILEVERSION TEXT DEFAULT '', CATALOG_NUM INTEGER DEFAULT 0, "
      u"MD5 TEXT DEFAULT '', TOMBSTONED TEXT DEFAULT '' )");
  ExecStatement(u"CREATE INDEX IF NOT EXISTS I_BACKUP_REMOTE_PATH_NAME ON T_BACKUP_REMOTE(REMOTE_PATH, REMOTE_NAME)");
  return created;
}

bool CBackupRemoteT::InsertRemoteTable(const tagBackupRemoteInfo& item) {
  CStatement st(*this, u"INSERT INTO T_BACKUP_REMOTE(" REMOTE_COLUMNS u") VALUES( ?, ? ,? ,? ,? ,? ,? ,?, ?, ?, ?)");
  st.Bind(1, item.REMOTE_ID);
  // The id is at 1, so the ten remaining columns take 2 to 11.
  remotecols::BindTail(st, 2, item);
  if (st.Run()) return true;
  LogRemote(L"CBackupRemoteT::InsertRemoteTable", L"RemoteT云端文件：%s ,入库失败！" REMOTE_ROW_TEXT, item);
  return false;
}

bool CBackupRemoteT::SelectRemoteById(tagBackupRemoteInfo& item) {
  CStatement st(*this, u"SELECT " REMOTE_COLUMNS u" FROM T_BACKUP_REMOTE WHERE REMOTE_ID = ?");
  st.BindAll(item.REMOTE_ID);
  return dbrows::ReadEachRow(st, item, ReadRemoteRow);
}

bool CBackupRemoteT::SelectAllRemote(std::vector<tagBackupRemoteInfo>& items) {
  CStatement st(*this, u"SELECT " REMOTE_COLUMNS u" FROM T_BACKUP_REMOTE");
  return dbrows::AppendRows(st, items, ReadRemoteRow);
}

bool CBackupRemoteT::UpdateRemoteTable(const tagBackupRemoteInfo& item) {
  CStatement st(*this,
                u"UPDATE T_BACKUP_REMOTE SET REMOTE_PARENTID = ?, REMOTE_NAME = ?, REMOTE_TYPE = ?, REMOTE_SIZE = ?, "
                u"REMOTE_PATH = ?, REMOTE_ETAG = ?, REMOTE_FILEVERSION = ?, CATALOG_NUM = ?, MD5 = ?, TOMBSTONED = ? "
                u"WHERE REMOTE_ID = ?");
  if (!st.Ok()) {
    LogRemote(L"CBackupRemoteT::UpdateRemoteTable", L"Remote(151)云端文件：%s ,更新失败！" REMOTE_ROW_TEXT, item);
    return false;
  }
  // BindTail is an argument and so runs before the outer Bind. It fills 1 to 10 and returns the
  // next position, 11, where the WHERE clause expects REMOTE_ID.
  st.Bind(remotecols::BindTail(st, 1, item), item.REMOTE_ID);
  if (st.Run()) return true;
  LogRemote(L"CBackupRemoteT::UpdateRemoteTable", L"RemoteT云端文件：%s ,更新失败！" REMOTE_ROW_TEXT, item);
  return false;
}

bool CBackupRemoteT::SelectRemoteByNameAndPath(tagBackupRemoteInfo& item) {
  CStatement st(*this,
                u"SELECT " REMOTE_COLUMNS u" FROM T_BACKUP_REMOTE WHERE REMOTE_NAME = ? AND  REMOTE_PATH = ? AND "
                u"TOMBSTONED = '0'");
  st.BindAll(item.REMOTE_NAME, item.REMOTE_PATH);
  return dbrows::ReadEachRow(st, item, ReadRemoteRow);
}

bool CBackupRemoteT::DeleteRemoteTable(const tagBackupRemoteInfo& item) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_REMOTE WHERE REMOTE_ID = ?");
  st.BindAll(item.REMOTE_ID);
  if (st.Run()) return true;
  LogRemote(L"CBackupRemoteT::DeleteRemoteTable", L"RemoteT云端文件：%s ,删除失败！, " REMOTE_ROW_TEXT, item);
  return false;
}

bool CBackupRemoteT::DeleteAllRemote() { return ExecStatement(u"DELETE FROM T_BACKUP_REMOTE"); }

bool CBackupRemoteT::SelectRemoteByMd5(const std::wstring& md5, tagBackupRemoteInfo& item) {
  CStatement st(*this, u"SELECT " REMOTE_COLUMNS u" FROM T_BACKUP_REMOTE WHERE MD5 = ?");
  st.BindAll(md5);
  return dbrows::ReadEachRow(st, item, ReadRemoteRow);
}

// Finds the row by its place and replaces its id, for an item that is known by path and name but
// now has another REMOTE_ID. As that is the primary key, the update fails if a different row
// already has the new id or if two rows share the place. TOMBSTONED does not limit which rows
// match.
bool CBackupRemoteT::UpdateRemoteTableByPathAndName(const tagBackupRemoteInfo& item) {
  CStatement st(*this,
                u"UPDATE T_BACKUP_REMOTE SET REMOTE_ID = ?, REMOTE_PARENTID = ?, REMOTE_TYPE = ?, REMOTE_SIZE = ?, "
                u"REMOTE_ETAG = ?, REMOTE_FILEVERSION = ?, CATALOG_NUM = ?, MD5 = ?, TOMBSTONED = ? "
                u"WHERE REMOTE_PATH = ? AND REMOTE_NAME = ?");
  // Bound by hand because path and name are the keys at the end here, while BindTail would put
  // them among the other columns.
  st.BindAll(item.REMOTE_ID, item.REMOTE_PARENTID, item.REMOTE_TYPE, item.REMOTE_SIZE, item.REMOTE_ETAG,
             item.REMOTE_FILEVERSION, item.CATALOG_NUM, item.MD5, item.TOMBSTONED, item.REMOTE_PATH, item.REMOTE_NAME);
  if (st.Run()) return true;
  LogRemote(L"CBackupRemoteT::UpdateRemoteTableByPathAndName", L"RemoteT云端文件：%s ,更新失败！, " REMOTE_ROW_TEXT,
            item);
  return false;
}

// Deletes the row only if its stored etag is lower than the one in item; an equal or higher one
// stays. If both consist of digits they are compared as numbers: stored '9' against '10' is
// deleted, though as text '9' sorts after '10'. Otherwise plain text order decides.
bool CBackupRemoteT::DeleteRemoteTableByIdAndEtag(const tagBackupRemoteInfo& item) {
  CStatement st(*this,
                u"DELETE FROM T_BACKUP_REMOTE WHERE REMOTE_ID = ?1 AND CASE "
                u"WHEN REMOTE_ETAG <> '' AND REMOTE_ETAG NOT GLOB '*[^0-9]*' AND ?2 <> '' AND ?2 NOT GLOB '*[^0-9]*' "
                u"THEN CAST(REMOTE_ETAG AS INTEGER) < CAST(?2 AS INTEGER) ELSE REMOTE_ETAG < ?2 END");
  st.BindAll(item.REMOTE_ID, item.REMOTE_ETAG);
  if (st.Run()) return true;
  LogRemote(L"CBackupRemoteT::DeleteRemoteTableByIdAndEtag", L"RemoteT云端文件：%s ,删除失败, " REMOTE_ROW_TEXT, item);
  return false;
}

bool CBackupRemoteT::DeleteRemoteTableByIdAndTombstoned(const tagBackupRemoteInfo& item) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_REMOTE WHERE REMOTE_ID = ? AND TOMBSTONED = ?");
  st.BindAll(item.REMOTE_ID, item.TOMBSTONED);
  if (st.Run()) return true;
  LogRemote(L"CBackupRemoteT::DeleteRemoteTableByIdAndTombstoned", L"RemoteT云端文件：%s ,删除失败, " REMOTE_ROW_TEXT,
            item);
  return false;
}

bool CBackupRemoteT::DeleteRemoteTableByPathLike(const tagBackupRemoteInfo& folder) {
  CStatement st(*this, u"DELETE FROM T_BACKUP_REMOTE WHERE REMOTE_PATH LIKE ? ESCAPE '\\'");
  // Path, name and a closing backslash make the prefix, so "\a\" and "b" give "\a\b\" and a
  // neighbour "\a\bc\" is not hit. The folder's own row has the shorter path "\a\" and is kept.
  // The backslash is also the ESCAPE character, so it has to go through likepattern with the rest
  // and not be added to the finished pattern.
  st.BindAll(likepattern::StartingWith(folder.REMOTE_PATH + folder.REMOTE_NAME + L"\\"));
  if (st.Run()) return true;
  MGR_LOG(CLog::kError, L"CBackupRemoteT::DeleteRemoteTableByPathLike", L"删除Remote表目录记录失败！DirId:[%s]",
          folder.REMOTE_ID);
  return false;
}

// path is expected without a closing backslash, since one is added before the pattern is built.
bool CBackupRemoteT::SelectRemoteByPathLike(std::vector<tagBackupRemoteInfo>& items, std::wstring path) {
  CStatement st(*this,
                u"SELECT " REMOTE_COLUMNS u" FROM T_BACKUP_REMOTE WHERE TOMBSTONED = '0' AND REMOTE_PATH LIKE ? "
                u"ESCAPE '\\'");
  st.BindAll(likepattern::StartingWith(path + L"\\"));
  return dbrows::AppendRows(st, items, ReadRemoteRow);
}

int CBackupRemoteT::IsRemoteExist(const std::wstring& remoteId) {
  CStatement st(*this, u"SELECT COUNT(*) FROM T_BACKUP_REMOTE WHERE REMOTE_ID = ?");
  st.BindAll(remoteId);
  // Starts at 0 for the case that nothing is read. The primary key allows one row per id, so the
  // answer is 0 or 1.
  int count = 0;
  if (st.Ok()) dbrows::ReadCount(st, count);
  return count;
}
