#pragma once

#include "Database/Backup/IBackupLocalT.h"
#include "Database/CSqliteTool.h"

// T_BACKUP_LOCAL on the store's connection: ID, FILE_ID, LOCAL_PARENTID, LOCAL_NAME,
// LOCAL_TYPE, LOCAL_SIZE, LOCAL_RELPATH, LOCAL_TIME, LOCAL_ETAG, LOCAL_FILEVERSION,
// LOCAL_MODIFIED, LOCAL_STATE, CATALOG_NUM, MD5, BACKUPSTATE, then DEL_FLAG and
// SHARE_STATUS (added by ALTER), then the file stamp LOCAL_WRITE_NS, LOCAL_CHANGE_NS,
// LOCAL_INODE, LOCAL_STAT_TIME (added by the store's upgrade to version 1). One row per place
// (LOCAL_NAME, LOCAL_RELPATH). Sizes stored from -4294967296 to -1 read as their lower 32
// bits. Any thread (see CSqliteTool).
class CBackupLocalT : public IBackupLocalT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool InsertLocalTable(const tagBackupLocalInfo& item) override;
  bool SelectLocalByPathAndName(tagBackupLocalInfo& item) override;
  bool SelectAllLocalOrdered(std::vector<tagBackupLocalInfo>& items) override;
  bool SelectLocalByFileId(tagBackupLocalInfo& item) override;
  bool UpdateLocalTable(const tagBackupLocalInfo& item) override;
  bool ResetDelFlag(const std::wstring& folder) override;
  bool DeleteDelFlag(const std::wstring& folder) override;
  bool DeleteLocalTable(const tagBackupLocalInfo& item) override;
  bool UpdateLocalTableByLocalId(const tagBackupLocalInfo& item) override;
  bool DeleteAllLocal() override;
  bool SelectLocalFileByMd5(tagBackupLocalInfo& item) override;
  bool SetDelFlag(const std::wstring& folder) override;
  bool DeleteLocalTableByFileId(const tagBackupLocalInfo& item) override;
  bool SelectAllLocalMap(std::map<std::wstring, tagBackupLocalInfo>& items) override;
  bool ResetBackupState() override;
  bool SetBackupState() override;
  bool UpdateShareStatus(tagBackupLocalInfo item) override;
  bool CountLocalByPathLike(const std::wstring& folder, int& count) override;
  bool SelectLocalByPathLikeOrdered(std::vector<tagBackupLocalInfo>& items, const std::wstring& folder) override;
  bool RenameLocal(const tagBackupLocalInfo& item, const std::wstring& newName, const std::wstring& newPath) override;
  bool DeleteLocalTableByPathLike(const std::wstring& folder) override;
  bool SelectLocalByPathLike(const std::wstring& folder, std::vector<tagBackupLocalInfo>& items) override;

  // Adds the file stamp's four columns (each one that is there already stays); false when one
  // could not be added.
  bool AddStampColumns();

 private:
  // A statement over the rows below folder ("... LIKE ? ESCAPE '\'", the pattern bound first).
  bool RunBelow(const char16_t* sql, const std::wstring& folder);
};
