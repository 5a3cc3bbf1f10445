#pragma once

#include "Database/Backup/IBackupRemoteT.h"
#include "Database/CSqliteTool.h"

// T_BACKUP_REMOTE on the store's connection: REMOTE_ID (primary key), REMOTE_PARENTID,
// REMOTE_NAME, REMOTE_TYPE, REMOTE_SIZE, REMOTE_PATH, REMOTE_ETAG, REMOTE_FILEVERSION,
// CATALOG_NUM, MD5, TOMBSTONED in this order. Any thread (see CSqliteTool).
class CBackupRemoteT : public IBackupRemoteT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool InsertRemoteTable(const tagBackupRemoteInfo& item) override;
  bool SelectRemoteById(tagBackupRemoteInfo& item) override;
  bool SelectAllRemote(std::vector<tagBackupRemoteInfo>& items) override;
  bool UpdateRemoteTable(const tagBackupRemoteInfo& item) override;
  bool SelectRemoteByNameAndPath(tagBackupRemoteInfo& item) override;
  bool DeleteRemoteTable(const tagBackupRemoteInfo& item) override;
  bool DeleteAllRemote() override;
  bool SelectRemoteByMd5(const std::wstring& md5, tagBackupRemoteInfo& item) override;
  bool UpdateRemoteTableByPathAndName(const tagBackupRemoteInfo& item) override;
  bool DeleteRemoteTableByIdAndEtag(const tagBackupRemoteInfo& item) override;
  bool DeleteRemoteTableByIdAndTombstoned(const tagBackupRemoteInfo& item) override;
  bool DeleteRemoteTableByPathLike(const tagBackupRemoteInfo& folder) override;
  bool SelectRemoteByPathLike(std::vector<tagBackupRemoteInfo>& items, std::wstring path) override;

  // The rows of remoteId; 0 also when the statement fails.
  int IsRemoteExist(const std::wstring& remoteId);
};
