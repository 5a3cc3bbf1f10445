/*
 * Keeps the rows that tie an external device to its cloud folder, looked up by SN or by REMOTE_ID.
 * Each call builds its own statement on the inherited connection, binds the values in placeholder
 * order and runs it, so nothing is carried from one call to the next.
 */
#include "Database/Backup/CExternDeviceDirMapT.h"

#include "Database/CStatement.h"
#include "Database/RowReads.h"

// SN has no UNIQUE constraint, so the schema itself does not stop a second row for the same
// device. Without IF NOT EXISTS the statement fails when the table is already there.
bool CExternDeviceDirMapT::CreateEDDirMapTable() {
  return ExecStatement(
      u"CREATE TABLE T_EXTERNDEVICE_DIR_MAP( ID INTEGER PRIMARY KEY AUTOINCREMENT, PID TEXT DEFAULT '', "
      u"VID TEXT DEFAULT '', DEVICE_TYPE INTEGER DEFAULT 0, SN TEXT DEFAULT '', DEVICE_NAME TEXT DEFAULT '', "
      u"REMOTE_ID TEXT DEFAULT '', PARENT_ID TEXT DEFAULT '', TOKEN TEXT DEFAULT '', BACKUP_TIME TEXT DEFAULT '' )");
}

bool CExternDeviceDirMapT::InsertEDDirMapTable(const tagEDDirMapInfo& d) {
  CStatement st(*this,
                u"INSERT INTO T_EXTERNDEVICE_DIR_MAP(PID, VID, DEVICE_TYPE, SN, DEVICE_NAME, REMOTE_ID, PARENT_ID, "
                u"TOKEN, BACKUP_TIME) VALUES( ?, ?, ?, ?, ?, ?, ?, ?, ? )");
  st.BindAll(d.PID, d.VID, static_cast<std::int64_t>(d.DEVICE_TYPE), d.SN, d.DEVICE_NAME, d.REMOTE_ID, d.PARENT_ID,
             d.TOKEN, d.BACKUP_TIME);
  return st.Run();
}

bool CExternDeviceDirMapT::SelectEDDirMapBySN(tagEDDirMapInfo& device) {
  CStatement st(*this, u"SELECT * FROM T_EXTERNDEVICE_DIR_MAP WHERE SN = ?");
  st.BindAll(device.SN);
  return dbrows::ReadEachRow(st, device, [](const CStatement& row, tagEDDirMapInfo& d) {
    // SELECT * makes these numbers depend on the column order in CREATE TABLE; a column inserted
    // in the middle would shift the ones after it.
    d.ID = row.Int(0);
    d.PID = row.Text(1);
    d.VID = row.Text(2);
    d.DEVICE_TYPE = row.Int(3);
    d.SN = row.Text(4);
    d.DEVICE_NAME = row.Text(5);
    d.REMOTE_ID = row.Text(6);
    d.PARENT_ID = row.Text(7);
    d.TOKEN = row.Text(8);
    d.BACKUP_TIME = row.Text(9);
  });
}

bool CExternDeviceDirMapT::UpdateEDDirMapTable(const tagEDDirMapInfo& d) {
  CStatement st(*this,
                u"UPDATE T_EXTERNDEVICE_DIR_MAP SET PID = ?, VID = ?, DEVICE_TYPE = ?, DEVICE_NAME = ?, REMOTE_ID = ?, "
                u"PARENT_ID = ?, TOKEN = ?, BACKUP_TIME = ? WHERE SN = ?");
  // SN comes last because its placeholder is the ninth, in the WHERE clause, after the eight SET
  // values.
  st.BindAll(d.PID, d.VID, static_cast<std::int64_t>(d.DEVICE_TYPE), d.DEVICE_NAME, d.REMOTE_ID, d.PARENT_ID, d.TOKEN,
             d.BACKUP_TIME, d.SN);
  return st.Run();
}

// Both parameters are wide strings, so swapped arguments would compile; IBackupDirMapT's method of
// this name takes them the other way round.
bool CExternDeviceDirMapT::UpdateTokenByRemoteId(const std::wstring& token, const std::wstring& remoteId) {
  CStatement st(*this, u"UPDATE T_EXTERNDEVICE_DIR_MAP SET TOKEN = ? WHERE REMOTE_ID = ?");
  st.BindAll(token, remoteId);
  return st.Run();
}

bool CExternDeviceDirMapT::DeleteEDDirMapBySN(const std::wstring& sn) {
  CStatement st(*this, u"DELETE FROM T_EXTERNDEVICE_DIR_MAP WHERE SN = ?");
  st.BindAll(sn);
  return st.Run();
}
