/*
 * Keeps a local table of the cloud items that belong to external devices. The column order lives
 * in remotecols, so the INSERT, the UPDATE and both SELECTs have to list their columns in the
 * order its BindTail and Read use. A failed insert, update or delete is logged with the item or
 * path concerned and reported as false, while the lookups log nothing here.
 */
#include "Database/Backup/CExternDeviceRemoteT.h"

#include "Database/Backup/RemoteColumns.h"
#include "Database/CStatement.h"
#include "Database/LikePattern.h"
#include "Database/RowReads.h"
#include "Log/Log.h"

namespace {

// The format needs five string fields in this order: name, id, parent id, type, path. Insert and
// update share it and differ only in their text.
void LogEDRemote(const wchar_t* function, const wchar_t* format, const tagEDRemoteInfo& i) {
  MGR_LOG(CLog::kInfo, function, format, i.REMOTE_NAME, i.REMOTE_ID, i.REMOTE_PARENTID, i.REMOTE_TYPE, i.REMOTE_PATH);
}

}  // namespace

// REMOTE_ID is neither a key nor UNIQUE here, so an insert does not fail because the id is already
// stored. TOMBSTONED is text and defaults to '', which is not the '0' that
// SelectEDRemoteByNameAndPath looks for.
bool CExternDeviceRemoteT::CreateEDRemoteTable() {
  return ExecStatement(
      u"CREATE TABLE T_EXTERNDEVICE_REMOTE( ID INTEGER PRIMARY KEY AUTOINCREMENT, REMOTE_ID TEXT DEFAULT '', "
      u"REMOTE_PARENTID TEXT DEFAULT '', REMOTE_NAME TEXT DEFAULT '', REMOTE_TYPE TEXT DEFAULT '', "
      u"REMOTE_SIZE INTEGER, REMOTE_PATH TEXT DEFAULT '', REMOTE_ETAG TEXT DEFAULT '', "
      u"REMOTE_FILEVERSION TEXT DEFAULT '', CATALOG_NUM INTEGER DEFAULT 0, MD5 TEXT DEFAULT '', "
      u"MODIFYTIME TEXT DEFAULT '', TOMBSTONED TEXT DEFAULT '' )");
}

bool CExternDeviceRemoteT::InsertEDRemoteTable(const tagEDRemoteInfo& item) {
  CStatement st(*this,
                u"INSERT INTO T_EXTERNDEVICE_REMOTE(REMOTE_ID,REMOTE_PARENTID,REMOTE_NAME,REMOTE_TYPE,REMOTE_SIZE,"
                u"REMOTE_PATH,REMOTE_ETAG,REMOTE_FILEVERSION, CATALOG_NUM, MD5, MODIFYTIME,TOMBSTONED) "
                u"VALUES( ?, ? ,? ,? ,? ,? ,? ,?, ?, ?, ?, ?)");
  st.Bind(1, item.REMOTE_ID);
  // REMOTE_ID takes position 1 and the tail the eleven after it, 2 to 12, matching the twelve
  // placeholders. MODIFYTIME is among them because tagEDRemoteInfo has that field.
  remotecols::BindTail(st, 2, item);
  if (st.Run()) return true;
  LogEDRemote(L"CExternDeviceRemoteT::InsertEDRemoteTable",
              L"云端文件：%s ,入库失败！RemoteID：%s, RemoteParentID：%s, RemoteType：%s,  RemotePath：%s", item);
  return false;
}

bool CExternDeviceRemoteT::SelectEDRemoteById(tagEDRemoteInfo& item) {
  CStatement st(*this, u"SELECT * FROM T_EXTERNDEVICE_REMOTE WHERE REMOTE_ID = ?");
  st.BindAll(item.REMOTE_ID);
  return dbrows::ReadEachRow(st, item, [](const CStatement& row, tagEDRemoteInfo& i) {
    i.ID = row.Int(0);
    // SELECT * puts ID in column 0, so the shared columns start at 1 and end with TOMBSTONED at
    // 12.
    remotecols::Read(row, 1, i);
  });
}

bool CExternDeviceRemoteT::UpdateEDRemoteTable(const tagEDRemoteInfo& item) {
  CStatement st(*this,
                u"UPDATE T_EXTERNDEVICE_REMOTE SET REMOTE_PARENTID = ?, REMOTE_NAME = ?, REMOTE_TYPE = ?, "
                u"REMOTE_SIZE = ?, REMOTE_PATH = ?, REMOTE_ETAG = ?, REMOTE_FILEVERSION = ?, CATALOG_NUM = ?, MD5 = ?, "
                u"MODIFYTIME = ?, TOMBSTONED = ? WHERE REMOTE_ID = ?");
  // The inner call runs first: it fills positions 1 to 11 and returns 12, the placeholder of the
  // WHERE clause. A column added to the SET list must also be added to BindTail, or the id lands
  // in the wrong place.
  st.Bind(remotecols::BindTail(st, 1, item), item.REMOTE_ID);
  if (st.Run()) return true;
  LogEDRemote(L"CExternDeviceRemoteT::UpdateEDRemoteTable",
              L"云端文件：%s ,更新失败！RemoteID：%s, RemoteParentID：%s, RemoteType：%s,  RemotePath：%s", item);
  return false;
}

bool CExternDeviceRemoteT::DeleteEDRemoteTable(const tagEDRemoteInfo& item) {
  CStatement st(*this, u"DELETE FROM T_EXTERNDEVICE_REMOTE WHERE REMOTE_ID = ?");
  st.BindAll(item.REMOTE_ID);
  if (st.Run()) return true;
  MGR_LOG(CLog::kInfo, L"CExternDeviceRemoteT::DeleteEDRemoteTable", L"云端文件：%s ,删除失败！, RemoteID：%s",
          item.REMOTE_NAME, item.REMOTE_ID);
  return false;
}

bool CExternDeviceRemoteT::DeleteEDRemoteTableByPathLike(const std::wstring& text) {
  // The C++ literal '\\' reaches SQL as a single backslash, the escape character that the bound
  // pattern has to use. SQLite's LIKE ignores the case of ASCII letters by default.
  CStatement st(*this, u"DELETE FROM T_EXTERNDEVICE_REMOTE WHERE REMOTE_PATH LIKE ? ESCAPE '\\'");
  st.BindAll(likepattern::StartingWith(text));
  if (st.Run()) return true;
  MGR_LOG(CLog::kError, L"CExternDeviceRemoteT::DeleteEDRemoteTableByPathLike", L"删除指定目录记录失败！Path:[%s]",
          text);
  return false;
}

int CExternDeviceRemoteT::IsEDRemoteExist(const std::wstring& remoteId) {
  CStatement st(*this, u"SELECT COUNT(*) FROM T_EXTERNDEVICE_REMOTE WHERE REMOTE_ID = ?");
  st.BindAll(remoteId);
  // Starts at 0 so that a statement that could not be prepared or bound reads as "no rows". The
  // result is a count and can exceed 1.
  int count = 0;
  if (st.Ok()) dbrows::ReadCount(st, count);
  return count;
}

bool CExternDeviceRemoteT::SelectEDRemoteByNameAndPath(tagEDRemoteInfo& item) {
  CStatement st(*this,
                u"SELECT REMOTE_ID,REMOTE_PARENTID,REMOTE_NAME,REMOTE_TYPE,REMOTE_SIZE,REMOTE_PATH,REMOTE_ETAG,"
                u"REMOTE_FILEVERSION,CATALOG_NUM, MD5, MODIFYTIME, TOMBSTONED FROM T_EXTERNDEVICE_REMOTE WHERE "
                u"REMOTE_NAME = ? AND  REMOTE_PATH = ? AND TOMBSTONED = '0'");
  st.BindAll(item.REMOTE_NAME, item.REMOTE_PATH);
  // ID is not in this column list, so reading starts at 0 and item.ID keeps the value the caller
  // passed in.
  return dbrows::ReadEachRow(st, item, [](const CStatement& row, tagEDRemoteInfo& i) { remotecols::Read(row, 0, i); });
}
