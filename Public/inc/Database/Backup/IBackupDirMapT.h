#pragma once

#include <string>
#include <vector>

#include "Database/Backup/BackupDirInfo.h"

// The operations of T_BACKUP_DIR_MAP, in slot order. Writes are true when the statement
// completed (an UPDATE or DELETE that matches no row too); single-row reads keep the last
// matching row and are true when one came.
class IBackupDirMapT {
 public:
  virtual ~IBackupDirMapT() = default;

  virtual bool CreateTable() = 0;
  // REMOTE_ID, PARENT_ID, LOCAL_PATH, TOKEN, BACKUP_STATE, BACKUP_TIME of the record.
  virtual bool InsertDirMapTable(const tagBackupDirInfo& dir) = 0;
  // Fills the other columns of the row of dir.LOCAL_PATH.
  virtual bool SelectDirMapByLocalPath(tagBackupDirInfo& dir) = 0;
  // Fills the other columns of the row of dir.REMOTE_ID.
  virtual bool SelectDirMapByRemoteId(tagBackupDirInfo& dir) = 0;
  // Appends every row; true when the rows were read to the end.
  virtual bool SelectAllDirMap(std::vector<tagBackupDirInfo>& dirs) = 0;
  // REMOTE_ID, PARENT_ID, TOKEN, BACKUP_STATE, BACKUP_TIME of the row of dir.LOCAL_PATH.
  virtual bool UpdateDirMapTable(const tagBackupDirInfo& dir) = 0;
  virtual bool DeleteDirMapByLocalPath(const tagBackupDirInfo& dir) = 0;
  virtual bool DeleteAllDirMap() = 0;
  // The other columns of a row whose REMOTE_ID ends with dir.REMOTE_ID.
  virtual bool SelectDirMapByRemoteIdLike(tagBackupDirInfo& dir) = 0;
  virtual bool DeleteDirMapByRemoteId(const tagBackupDirInfo& dir) = 0;
  // TOKEN "0" on every row.
  virtual bool ResetDirMapToken() = 0;
  virtual bool UpdateTokenByRemoteId(const std::wstring& remoteId, const std::wstring& token) = 0;
  // BACKUP_STATE unless state is -1 and BACKUP_TIME unless time is empty, of the row of
  // localPath; false, running nothing, when neither is to be set.
  virtual bool UpdateBackupStateAndTime(const std::wstring& localPath, int state, const std::wstring& time) = 0;
  // The rows of remoteId; true when counted.
  virtual bool CountDirMapByRemoteId(const std::wstring& remoteId, int& count) = 0;
  // The rows of parentId whose LOCAL_PATH ends in '/' followed by name; true when counted.
  virtual bool CountDirMapByParentAndName(const std::wstring& parentId, const std::wstring& name, int& count) = 0;
};
