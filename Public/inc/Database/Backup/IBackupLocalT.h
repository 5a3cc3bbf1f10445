#pragma once

#include <map>
#include <string>
#include <vector>

#include "Database/Backup/BackupLocalInfo.h"

// The operations of T_BACKUP_LOCAL, in slot order. "Below a folder" means LOCAL_RELPATH
// begins with the folder's path followed by '/' (the folder's own row is not below it).
// Reads of "columns 0 to 14" fill every column but DEL_FLAG, SHARE_STATUS and the stamp.
class IBackupLocalT {
 public:
  virtual ~IBackupLocalT() = default;

  virtual bool CreateTable() = 0;
  // Every column but ID and SHARE_STATUS, with DEL_FLAG 1; fails for a taken place.
  virtual bool InsertLocalTable(const tagBackupLocalInfo& item) = 0;
  // By LOCAL_RELPATH and LOCAL_NAME: FILE_ID, LOCAL_PARENTID, LOCAL_TYPE, LOCAL_SIZE,
  // LOCAL_TIME, LOCAL_ETAG, LOCAL_FILEVERSION, CATALOG_NUM, MD5, BACKUPSTATE and the stamp.
  virtual bool SelectLocalByPathAndName(tagBackupLocalInfo& item) = 0;
  // Every row, every column, by LOCAL_TYPE and then CATALOG_NUM.
  virtual bool SelectAllLocalOrdered(std::vector<tagBackupLocalInfo>& items) = 0;
  // The first row of item.FILE_ID, columns 0 to 14.
  virtual bool SelectLocalByFileId(tagBackupLocalInfo& item) = 0;
  // The row of item's LOCAL_NAME and LOCAL_RELPATH, stamp included, with DEL_FLAG 1.
  virtual bool UpdateLocalTable(const tagBackupLocalInfo& item) = 0;
  // DEL_FLAG 0 below the folder: the start of a scan's mark and sweep.
  virtual bool ResetDelFlag(const std::wstring& folder) = 0;
  // The rows below the folder whose DEL_FLAG is still 0: the items the scan did not see.
  virtual bool DeleteDelFlag(const std::wstring& folder) = 0;
  virtual bool DeleteLocalTable(const tagBackupLocalInfo& item) = 0;
  // The row of item.FILE_ID, its place included, with DEL_FLAG 1.
  virtual bool UpdateLocalTableByLocalId(const tagBackupLocalInfo& item) = 0;
  virtual bool DeleteAllLocal() = 0;
  // The first file row of item.MD5, columns 0 to 14.
  virtual bool SelectLocalFileByMd5(tagBackupLocalInfo& item) = 0;
  // DEL_FLAG 1 below the folder: a later sweep deletes nothing.
  virtual bool SetDelFlag(const std::wstring& folder) = 0;
  virtual bool DeleteLocalTableByFileId(const tagBackupLocalInfo& item) = 0;
  // Every row by LOCAL_RELPATH + LOCAL_NAME (a later row of a key replaces an earlier).
  virtual bool SelectAllLocalMap(std::map<std::wstring, tagBackupLocalInfo>& items) = 0;
  // BACKUPSTATE 1 and 4 back to 0.
  virtual bool ResetBackupState() = 0;
  // BACKUPSTATE 0 to 4.
  virtual bool SetBackupState() = 0;
  virtual bool UpdateShareStatus(tagBackupLocalInfo item) = 0;
  // The rows below the folder into count; reports no success (false).
  virtual bool CountLocalByPathLike(const std::wstring& folder, int& count) = 0;
  // The rows below the folder by CATALOG_NUM, columns 0 to 14.
  virtual bool SelectLocalByPathLikeOrdered(std::vector<tagBackupLocalInfo>& items, const std::wstring& folder) = 0;
  // Moves the row of item's LOCAL_NAME and LOCAL_RELPATH to the new name and path.
  virtual bool RenameLocal(const tagBackupLocalInfo& item, const std::wstring& newName,
                           const std::wstring& newPath) = 0;
  virtual bool DeleteLocalTableByPathLike(const std::wstring& folder) = 0;
  // The rows below the folder, every column.
  virtual bool SelectLocalByPathLike(const std::wstring& folder, std::vector<tagBackupLocalInfo>& items) = 0;
};
