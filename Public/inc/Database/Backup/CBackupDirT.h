#pragma once

#include "Database/Backup/IBackupDirMapT.h"
#include "Database/CSqliteTool.h"

// T_BACKUP_DIR_MAP on the store's connection: ID, REMOTE_ID, PARENT_ID, LOCAL_PATH, TOKEN,
// BACKUP_STATE, BACKUP_TIME in this order. Nothing makes LOCAL_PATH or REMOTE_ID unique.
// Any thread (see CSqliteTool).
class CBackupDirT : public IBackupDirMapT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool InsertDirMapTable(const tagBackupDirInfo& dir) override;
  bool SelectDirMapByLocalPath(tagBackupDirInfo& dir) override;
  bool SelectDirMapByRemoteId(tagBackupDirInfo& dir) override;
  bool SelectAllDirMap(std::vector<tagBackupDirInfo>& dirs) override;
  bool UpdateDirMapTable(const tagBackupDirInfo& dir) override;
  bool DeleteDirMapByLocalPath(const tagBackupDirInfo& dir) override;
  bool DeleteAllDirMap() override;
  bool SelectDirMapByRemoteIdLike(tagBackupDirInfo& dir) override;
  bool DeleteDirMapByRemoteId(const tagBackupDirInfo& dir) override;
  bool ResetDirMapToken() override;
  bool UpdateTokenByRemoteId(const std::wstring& remoteId, const std::wstring& token) override;
  bool UpdateBackupStateAndTime(const std::wstring& localPath, int state, const std::wstring& time) override;
  bool CountDirMapByRemoteId(const std::wstring& remoteId, int& count) override;
  bool CountDirMapByParentAndName(const std::wstring& parentId, const std::wstring& name, int& count) override;
};
