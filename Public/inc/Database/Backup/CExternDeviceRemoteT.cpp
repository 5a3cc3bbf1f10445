#include "Database/Backup/CExternDeviceRemoteT.h"

#include "Database/CStatement.h"
#include "Database/LikePattern.h"
#include "Database/RowReads.h"
#include "Log/Log.h"

namespace {

// Binds REMOTE_PARENTID to TOMBSTONED in table order from position `from`; the next position.
int BindEDRemoteTail(CStatement& st, int from, const tagEDRemoteInfo& i) {
  st.Bind(from++, i.REMOTE_PARENTID);
  st.Bind(from++, i.REMOTE_NAME);
  st.Bind(from++, i.REMOTE_TYPE);
  st.Bind(from++, i.REMOTE_SIZE);
  st.Bind(from++, i.REMOTE_PATH);
  st.Bind(from++, i.REMOTE_ETAG);
  st.Bind(from++, i.REMOTE_FILEVERSION);
  st.Bind(from++, i.CATALOG_NUM);
  st.Bind(from++, i.MD5);
  st.Bind(from++, i.MODIFYTIME);
  st.Bind(from++, i.TOMBSTONED);
  return from;
}

void LogEDRemote(const wchar_t* function, const wchar_t* format, const tagEDRemoteInfo& i) {
  MGR_LOG(CLog::kInfo, function, format, i.REMOTE_NAME, i.REMOTE_ID, i.REMOTE_PARENTID, i.REMOTE_TYPE, i.REMOTE_PATH);
}

}  // namespace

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
  BindEDRemoteTail(st, 2, item);
  if (st.Run()) return true;
  LogEDRemote(L"CExternDeviceRemoteT::InsertEDRemoteTable",
              L"云端文件：%s ,入库失败！RemoteID：%s, RemoteParentID：%s, RemoteType：%s,  RemotePath：%s", item);
  return false;
}

bool CExternDeviceRemoteT::SelectEDRemoteById(tagEDRemoteInfo& item) {
  CStatement st(*this, u"SELECT * FROM T_EXTERNDEVICE_REMOTE WHERE REMOTE_ID = ?");
  st.BindAll(item.REMOTE_ID);
  return dbrows::ReadEachRow(st, item, [](const CStatement& row, tagEDRemoteInfo& i) {
    int c = 0;
    i.ID = row.Int(c++);
    i.REMOTE_ID = row.Text(c++);
    i.REMOTE_PARENTID = row.Text(c++);
    i.REMOTE_NAME = row.Text(c++);
    i.REMOTE_TYPE = row.Text(c++);
    i.REMOTE_SIZE = row.Size(c++);
    i.REMOTE_PATH = row.Text(c++);
    i.REMOTE_ETAG = row.Text(c++);
    i.REMOTE_FILEVERSION = row.Text(c++);
    i.CATALOG_NUM = row.Int(c++);
    i.MD5 = row.Text(c++);
    i.MODIFYTIME = row.Text(c++);
    i.TOMBSTONED = row.Text(c);
  });
}

bool CExternDeviceRemoteT::UpdateEDRemoteTable(const tagEDRemoteInfo& item) {
  CStatement st(*this,
                u"UPDATE T_EXTERNDEVICE_REMOTE SET REMOTE_PARENTID = ?, REMOTE_NAME = ?, REMOTE_TYPE = ?, "
                u"REMOTE_SIZE = ?, REMOTE_PATH = ?, REMOTE_ETAG = ?, REMOTE_FILEVERSION = ?, CATALOG_NUM = ?, MD5 = ?, "
                u"MODIFYTIME = ?, TOMBSTONED = ? WHERE REMOTE_ID = ?");
  st.Bind(BindEDRemoteTail(st, 1, item), item.REMOTE_ID);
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
  int count = 0;
  if (st.Ok()) dbrows::ReadCount(st, count);
  return count;
}

bool CExternDeviceRemoteT::SelectEDRemoteByNameAndPath(tagEDRemoteInfo& item) {
  CStatement st(*this,
                u"SELECT REMOTE_ID,REMOTE_PARENTID, REMOTE_TYPE, REMOTE_SIZE, REMOTE_ETAG, REMOTE_FILEVERSION,"
                u"CATALOG_NUM, MD5, MODIFYTIME, TOMBSTONED FROM T_EXTERNDEVICE_REMOTE WHERE REMOTE_NAME = ? AND  "
                u"REMOTE_PATH = ? AND TOMBSTONED = '0'");
  st.BindAll(item.REMOTE_NAME, item.REMOTE_PATH);
  return dbrows::ReadEachRow(st, item, [](const CStatement& row, tagEDRemoteInfo& i) {
    i.REMOTE_ID = row.Text(0);
    i.REMOTE_PARENTID = row.Text(1);
    i.REMOTE_TYPE = row.Text(2);
    i.REMOTE_SIZE = row.Size(3);
    i.REMOTE_ETAG = row.Text(4);
    i.REMOTE_FILEVERSION = row.Text(5);
    i.CATALOG_NUM = row.Int(6);
    i.MD5 = row.Text(7);
    i.MODIFYTIME = row.Text(8);
    i.TOMBSTONED = row.Text(9);
  });
}
