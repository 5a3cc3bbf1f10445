// The local scans of one path the tracker reported.
#include <sys/stat.h>

#include "BackupLocal/CBackupLocal.h"
#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/IBackupProcessor.h"
#include "Services/BackupPaths.h"
#include "Services/BackupRows.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "TrackFilter/TrackFilter.h"
#include "plat/Text.h"

// The cloud row, looked up by the parent's cloud path and the folder's name, decides the course.
// If it is there, the folder takes over its ids and level and needs no task; if not, the level is
// worked out from the path and a folder task is made. In both cases the contents are then walked,
// starting from m_nDirLevel as set here.
bool CBackupLocal::ScanLocalDirByTracker(const tagBackupDirInfo& dir, const tagBackupTask& item) {
  constexpr const wchar_t* kFunction = L"CBackupLocal::ScanLocalDirByTracker";
  const std::wstring full = item.LOCAL_PATH + item.FILE_NAME;
  MGR_LOG(CLog::kInfo, kFunction, L"监控触发备份，扫描本地目录：%s", full);
  m_BackupDir = dir;
  tagBackupLocalInfo local;
  local.LOCAL_NAME = item.FILE_NAME;
  local.LOCAL_RELPATH = item.LOCAL_PATH;
  local.LOCAL_TYPE = L"D";
  // A copy serves as the lookup key, so what the select reads lands in stored and local keeps just
  // what this scan has found.
  tagBackupLocalInfo stored = local;
  const bool isStored = m_app.Database()->SelectLocalByPathAndName(stored);
  tagBackupRemoteInfo remote;
  remote.REMOTE_PATH = item.REMOTE_PATH;
  remote.REMOTE_NAME = item.FILE_NAME;
  if (m_app.Database()->SelectRemoteByNameAndPath(remote)) {
    local.BACKUPSTATE = 2;
    CopyCloudIds(local, remote);
    local.CATALOG_NUM = remote.CATALOG_NUM;
    m_nDirLevel = remote.CATALOG_NUM;
  } else {
    m_nDirLevel = GetLocalDirLevel(m_app.Database(), item.REMOTE_PATH, dir.REMOTE_ID);
    // Level 20 still passes; level 21 is noted as a failed item and leaves before StoreItem, so
    // the folder gets neither a row nor a task.
    if (m_nDirLevel > kMaxDirLevel) {
      MGR_LOG(CLog::kInfo, kFunction, L"自动备份目录层次大于系统最大目录层次限制！DirLevel:[%d],DirName:[%s]",
              m_nDirLevel, full);
      m_mapFailItem.emplace(full, L"目录层级超过20层限制");
      FinishScan();
      return false;
    }
    local.LOCAL_PARENTID = item.PARENT_ID;
    CreateBackupTask(local, BACKUP_TASK_DIR);
  }
  StoreItem(local, isStored);
  EnumLocalDirectory(full);
  HandTasks();
  FinishScan();
  return true;
}

bool CBackupLocal::ScanLocalFileByTracker(const tagBackupDirInfo& dir, const tagBackupTask& item) {
  constexpr const wchar_t* kFunction = L"CBackupLocal::ScanLocalFileByTracker";
  // The name alone is judged, before the disk or the store is touched.
  if (TrackFilter::IsFilterFile(item.FILE_NAME)) {
    MGR_LOG(CLog::kWarn, kFunction, L"过滤文件：%s", item.FILE_NAME);
    FinishScan();
    return false;
  }
  const std::wstring full = item.LOCAL_PATH + item.FILE_NAME;
  MGR_LOG(CLog::kInfo, kFunction, L"监控触发备份，扫描本地文件：%s", full);
  m_BackupDir = dir;
  tagBackupLocalInfo local;
  local.LOCAL_NAME = item.FILE_NAME;
  local.LOCAL_RELPATH = item.LOCAL_PATH;
  local.LOCAL_PARENTID = item.PARENT_ID;
  local.LOCAL_TYPE = L"F";
  tagBackupLocalInfo stored = local;
  const bool isStored = m_app.Database()->SelectLocalByPathAndName(stored);
  struct stat info {};
  // lstat does not follow a link, so a link to a regular file fails S_ISREG and is not backed up.
  if (lstat(plat::ToUtf8(full).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    MGR_LOG(CLog::kError, kFunction, L"获取文件属性失败! FilePath:[%s]", full);
    return false;
  }
  const StampCheck check = TakeFileStat(local, info, isStored ? &stored : nullptr);
  // Without a cloud row at this path, a file not known to be changed keeps the ids, etag and
  // version of its old row; until here local holds no more of these than the tracker's parent id.
  if (isStored && check != StampCheck::kChanged) {
    tagBackupRemoteInfo remote;
    if (!FindCloudRow(local, remote)) {
      local.FILE_ID = stored.FILE_ID;
      local.LOCAL_PARENTID = stored.LOCAL_PARENTID;
      local.LOCAL_ETAG = stored.LOCAL_ETAG;
      local.LOCAL_FILEVERSION = stored.LOCAL_FILEVERSION;
    }
  }
  const int type = DecideFile(local, isStored ? &stored : nullptr, check);
  if (type != 0) CreateBackupTask(local, type);
  // The row is stored even when no task is made, so the next scan compares against the stamp taken
  // now.
  const bool done = StoreItem(local, isStored);
  HandTasks();
  FinishScan();
  return done;
}
