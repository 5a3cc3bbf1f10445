/*
 * Works out cloud folder levels and removes or looks up a binding's rows through the store passed
 * in.
 */
#include "Services/BackupRows.h"

#include <algorithm>

#include "Database/Backup/CBackupDB.h"
#include "Services/BackupPaths.h"

int GetLocalDirLevel(CBackupDB* db, const std::wstring& cloudPath, const std::wstring& remoteId) {
  if (db == nullptr || cloudPath.empty() || remoteId.empty()) return -1;
  tagBackupRemoteInfo bound;
  bound.REMOTE_ID = remoteId;
  if (!db->SelectRemoteById(bound)) return -1;
  // The bound folder's own path, as "\P1\Docs", has two backslashes, hence the minus 2: with
  // CATALOG_NUM 3, "\P1\Docs\x" gives 3 + 3 - 2 = 4.
  return bound.CATALOG_NUM + static_cast<int>(std::count(cloudPath.begin(), cloudPath.end(), L'\\')) - 2;
}

bool DeleteBackupDirRecords(CBackupDB* db, const tagBackupDirInfo& dir) {
  if (db == nullptr || !db->DeleteDirMapByLocalPath(dir)) return false;
  bool all = true;
  int count = 0;
  // Counted after this binding's own row is gone, so 0 means no other binding uses the cloud
  // folder. If the count fails, the cloud rows stay.
  if (db->CountDirMapByRemoteId(dir.REMOTE_ID, count) && count == 0) {
    tagBackupRemoteInfo folder;
    folder.REMOTE_ID = dir.REMOTE_ID;
    folder.REMOTE_PATH = L"\\" + dir.PARENT_ID + L"\\";
    folder.REMOTE_NAME = GetFileNameFromPath(dir.LOCAL_PATH);
    all = db->DeleteRemoteTableByPathLike(folder) && all;
    all = db->DeleteRemoteTable(folder) && all;
  }
  all = db->DeleteLocalTableByPathLike(dir.LOCAL_PATH) && all;
  // The call stands left of && so that the tasks are deleted even after an earlier step failed.
  return db->DeleteTaskByPathLike(dir.LOCAL_PATH) && all;
}

bool IsBackupDirBound(CBackupDB* db, const std::wstring& localPath) {
  if (db == nullptr || localPath.empty()) return false;
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = localPath;
  return db->SelectDirMapByLocalPath(dir);
}
