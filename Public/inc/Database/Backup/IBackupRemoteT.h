#pragma once

#include <string>
#include <vector>

#include "Database/Backup/BackupRemoteInfo.h"

// The operations of T_BACKUP_REMOTE, in slot order. "Below a folder" means REMOTE_PATH begins
// with the folder's REMOTE_PATH + REMOTE_NAME followed by '\' (cloud paths keep the service's
// separator); the folder's own row is not below it.
class IBackupRemoteT {
 public:
  virtual ~IBackupRemoteT() = default;

  virtual bool CreateTable() = 0;
  // Fails for a REMOTE_ID that exists.
  virtual bool InsertRemoteTable(const tagBackupRemoteInfo& item) = 0;
  // The other columns of the row of item.REMOTE_ID.
  virtual bool SelectRemoteById(tagBackupRemoteInfo& item) = 0;
  virtual bool SelectAllRemote(std::vector<tagBackupRemoteInfo>& items) = 0;
  // The other columns of the row of item.REMOTE_ID.
  virtual bool UpdateRemoteTable(const tagBackupRemoteInfo& item) = 0;
  // The live row (TOMBSTONED "0") of item's REMOTE_NAME and REMOTE_PATH into item.
  virtual bool SelectRemoteByNameAndPath(tagBackupRemoteInfo& item) = 0;
  virtual bool DeleteRemoteTable(const tagBackupRemoteInfo& item) = 0;
  virtual bool DeleteAllRemote() = 0;
  virtual bool SelectRemoteByMd5(const std::wstring& md5, tagBackupRemoteInfo& item) = 0;
  // The other columns of the row of item's REMOTE_PATH and REMOTE_NAME.
  virtual bool UpdateRemoteTableByPathAndName(const tagBackupRemoteInfo& item) = 0;
  // The row of item.REMOTE_ID when its entity tag is older than item.REMOTE_ETAG: tags that
  // are both decimal numbers compare as numbers, others as text.
  virtual bool DeleteRemoteTableByIdAndEtag(const tagBackupRemoteInfo& item) = 0;
  virtual bool DeleteRemoteTableByIdAndTombstoned(const tagBackupRemoteInfo& item) = 0;
  // The rows below the folder item names.
  virtual bool DeleteRemoteTableByPathLike(const tagBackupRemoteInfo& folder) = 0;
  // The live rows whose REMOTE_PATH begins with path followed by '\'.
  virtual bool SelectRemoteByPathLike(std::vector<tagBackupRemoteInfo>& items, std::wstring path) = 0;
};
