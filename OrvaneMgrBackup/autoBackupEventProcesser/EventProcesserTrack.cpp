// The tracker's notices: changed paths filed per folder, and later turned into scans.
#include <sys/stat.h>

#include <algorithm>

#include "BackupLocal/CBackupLocal.h"
#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/DirState.h"
#include "Services/BackupPaths.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "plat/Text.h"

namespace {

const wchar_t* FailureText(int reason) {
  switch (reason) {
    case TNR_NO_MEMORY:
      return L"内存不足,无法监视该目标目录! Error code:%d";
    case TNR_OPEN_FAILED:
      return L"无法跟踪目标目录，目录可能被删除或无权访问! Error code:%d";
    case TNR_SNAPSHOT_FAILED:
      return L"无法创建跟踪目录镜像框架! Error code:%d";
    case TNR_DELETED:
      return L"跟踪目录已被删除! Error code:%d";
    case TNR_HIDDEN:
      return L"跟踪目录已被隐藏! Error code:%d";
    case TNR_RENAMED:
      return L"跟踪目录被改名! Error code:%d";
    case TNR_PORT_FAILED:
      return L"关联Io端口失败! Error code:%d";
    case TNR_READ_FAILED:
      return L"调用ReadDirectoryChangesW失败（除了跟踪目录已被删除）其它失败! Error code:%d";
    default:
      return nullptr;
  }
}

// Where the item of a record is now; empty for the kinds that file nothing.
std::wstring ChangedPath(const TrackChangeRecord& record) {
  switch (record.Type) {
    case FCHG_NEW:
    case DCHG_NEW:
    case FCHG_RNAME:
    case DCHG_RNAME:
      return record.NewParent + L"/" + record.NewName;
    case FCHG_MOD1:
    case FCHG_MOD3:
    case DCHG_MOD1:
      return record.Parent + L"/" + record.OldName;
    default:
      return {};
  }
}

}  // namespace

void CautoBackupEventProcesser::OnTrackNotify(std::unique_ptr<TrackNotify> notice) {
  constexpr const wchar_t* kFunction = L"CautoBackupEventProcesser::OnTrackNotify";
  if (!notice) return;
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = notice->path;
  const bool bound = app_.Database() != nullptr && app_.Database()->SelectDirMapByLocalPath(dir);
  if (!bound)
    MGR_LOG(CLog::kWarn, kFunction, L"监控触发时发现该目录不在自动备份数据库表中！ BackupDir:%s", notice->path);
  if (notice->reason != TNR_CHANGES) {
    if (const wchar_t* text = FailureText(notice->reason)) MGR_LOG(CLog::kError, kFunction, text, notice->reason);
    // The watch ended; a bound folder is watched and read again once it is back.
    if (bound) MarkUnwatched(dir.LOCAL_PATH);
    return;
  }
  for (const TrackChangeRecord& record : notice->list) {
    MGR_LOG(CLog::kInfo, kFunction, L"OnTrackNotify(%s, Tick:%e, NewParent: %s,Parent:%s, OldName:%s, NewName:%s",
            TrackChangeName(record.Type), static_cast<double>(record.Tick), record.NewParent, record.Parent,
            record.OldName, record.NewName);
    const std::wstring path = ChangedPath(record);
    if (bound && dir.BACKUP_STATE != DIR_STATE_PAUSED && !path.empty()) AddTrackFile(dir.LOCAL_PATH, path);
  }
  trackEvent_.Set();  // the collector takes the notice whole
}

bool CautoBackupEventProcesser::AddTrackFile(const std::wstring& dir, const std::wstring& path) {
  if (dir.empty() || path.empty()) return false;
  std::lock_guard<std::mutex> hold(trackLock_);
  std::vector<std::wstring>& paths = trackFiles_[dir];
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  return true;
}

// A folder's items are filed under their latest paths, so a moved folder may come after
// what changed in it: sorted, every folder precedes its items.
void CautoBackupEventProcesser::DealTrackPaths(const tagBackupDirInfo& dir, std::vector<std::wstring> paths) {
  std::sort(paths.begin(), paths.end());
  std::vector<std::wstring> folders;
  for (const std::wstring& path : paths) {
    const bool below = std::any_of(folders.begin(), folders.end(),
                                   [&](const std::wstring& folder) { return path.starts_with(folder + L"/"); });
    if (below) continue;
    tagBackupTask task;
    task.BACKUP_DIR = dir.LOCAL_PATH;
    task.FILE_NAME = GetFileNameFromPath(path);
    task.LOCAL_PATH = GetFileDirectory(path);
    task.REMOTE_PATH = GetRemoteRelPath(task.LOCAL_PATH, dir);
    if (DealTrackTask(dir, task) && task.TASK_TYPE == BACKUP_TASK_DIR) folders.push_back(path);
  }
}

// One changed path of a folder: its parent's cloud id, then a scan of the file or folder.
// Hidden items and links are not backed up, as the full scan leaves them out.
bool CautoBackupEventProcesser::DealTrackTask(const tagBackupDirInfo& dir, tagBackupTask& task) {
  const std::wstring folder = RemoveLastChar(task.LOCAL_PATH);
  if (folder == dir.LOCAL_PATH) {
    task.PARENT_ID = dir.REMOTE_ID;
  } else if (app_.Database() != nullptr) {
    tagBackupLocalInfo parent;
    parent.LOCAL_RELPATH = GetFileDirectory(folder);
    parent.LOCAL_NAME = GetFileNameFromPath(folder);
    if (app_.Database()->SelectLocalByPathAndName(parent)) task.PARENT_ID = parent.FILE_ID;
  }
  const std::wstring full = task.LOCAL_PATH + task.FILE_NAME;
  if (IsHiddenBelow(dir.LOCAL_PATH, full)) return true;
  struct stat info {};
  if (lstat(plat::ToUtf8(full).c_str(), &info) != 0) {
    MGR_LOG(CLog::kError, L"CautoBackupEventProcesser::DealTrackTask", L"获取文件属性失败! Error:[%d],FilePath:[%s]",
            errno, full);
    return false;
  }
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return true;
  task.TASK_TYPE = S_ISDIR(info.st_mode) ? BACKUP_TASK_DIR : BACKUP_TASK_UPLOAD;
  CBackupLocal scanner(app_, this, true);
  if (task.TASK_TYPE == BACKUP_TASK_DIR) {
    scanner.ScanLocalDirByTracker(dir, task);
  } else {
    scanner.ScanLocalFileByTracker(dir, task);
  }
  return true;
}
