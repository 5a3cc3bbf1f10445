/*
 * Compares the bound folders on disk with the stored local and cloud rows and turns the
 * differences into backup tasks. ScanLocal runs ScanOneFolder for each folder still bound; that
 * walks the tree, and UpdateLocalItem stores a row per entry and queues a task where the cloud
 * lacks it or differs. The queue goes to the processor after the commit, and FinishScan sets the
 * folder's state. m_BackupDir, m_nDirLevel, m_vecNewTask and m_mapFailItem describe the folder
 * being scanned, so folders are handled one at a time.
 */
#include "BackupLocal/CBackupLocal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/DirState.h"
#include "Records/IBackupProcessor.h"
#include "Services/BackupPaths.h"
#include "Services/BackupRows.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "TrackFilter/TrackFilter.h"
#include "plat/Text.h"

namespace {

constexpr const wchar_t* kTooDeep = L"目录层级超过20层限制";

}  // namespace

CBackupLocal::CBackupLocal(COrvaneMgrBackupApp& app, IBackupProcessor* processor, bool trackTrigger)
    : m_app(app), m_processor(processor), m_bTrackTrigger(trackTrigger) {}

// Unbound folders are also erased from the caller's list, so on return it holds only those that
// were scanned. False means that the database or the processor was absent.
bool CBackupLocal::ScanLocal(std::vector<tagBackupDirInfo>& dirs) {
  if (m_app.Database() == nullptr || m_processor == nullptr) return false;
  for (auto it = dirs.begin(); it != dirs.end();) {
    if (!IsBackupDirBound(m_app.Database(), it->LOCAL_PATH)) {
      MGR_LOG(CLog::kWarn, L"CBackupLocal::ScanLocal", L"开始扫描本地自动备份目录时发现本地备份目录已被解绑! [%s]",
              it->LOCAL_PATH);
      DropUnboundCloudRows(*it);
      it = dirs.erase(it);
      continue;
    }
    ScanOneFolder(*it);
    ++it;
  }
  return true;
}

void CBackupLocal::DropUnboundCloudRows(const tagBackupDirInfo& dir) {
  CBackupDB& db = *m_app.Database();
  int count = 0;
  // The cloud rows stay while another binding uses the same cloud folder, and also when the count
  // could not be read.
  if (!db.CountDirMapByRemoteId(dir.REMOTE_ID, count) || count > 0) return;
  tagBackupRemoteInfo folder;
  folder.REMOTE_ID = dir.REMOTE_ID;
  folder.REMOTE_PATH = L"\\" + dir.PARENT_ID + L"\\";
  folder.REMOTE_NAME = GetFileNameFromPath(dir.LOCAL_PATH);
  db.DeleteRemoteTableByPathLike(folder);
  db.DeleteRemoteTable(folder);
}

void CBackupLocal::ScanOneFolder(const tagBackupDirInfo& dir) {
  CBackupDB& db = *m_app.Database();
  m_BackupDir = dir;
  MGR_LOG(CLog::kInfo, L"CBackupLocal::ScanLocal", L"开始扫描本地自动备份目录，[%s]", dir.LOCAL_PATH);
  if (!m_bTrackTrigger && dir.BACKUP_STATE != DIR_STATE_PAUSED) {
    m_processor->SetBackupDirState(dir.LOCAL_PATH, DIR_STATE_LOCAL_SCAN);
  }
  tagBackupRemoteInfo bound;
  bound.REMOTE_ID = dir.REMOTE_ID;
  // The walk counts depth from the cloud folder's own level, because the limit applies to the
  // cloud tree; without a row it starts at 0.
  m_nDirLevel = db.SelectRemoteById(bound) ? bound.CATALOG_NUM : 0;
  m_bAddTask = false;
  // Unfinished tasks are marked FRESH before the walk. CreateBackupTask sets those it meets again
  // to WAITING, and what is still FRESH after the walk is deleted below. A triggered scan does
  // neither.
  if (!m_bTrackTrigger) db.SetUnFinishTaskStateByBackupDir(dir.LOCAL_PATH, BACKUP_TASK_FRESH);
  // Resetting the flags, walking the tree and deleting by flag form one transaction, in this
  // order.
  db.Begin();
  db.ResetDelFlag(dir.LOCAL_PATH);
  EnumLocalDirectory(dir.LOCAL_PATH);
  db.DeleteDelFlag(dir.LOCAL_PATH);
  db.Commit();
  // The tasks are handed over after the commit, so the processor gets none whose rows are still
  // uncommitted.
  HandTasks();
  if (!m_bTrackTrigger) db.DeleteTaskByTaskState(dir.LOCAL_PATH, BACKUP_TASK_FRESH);
  FinishScan();
  MGR_LOG(CLog::kInfo, L"CBackupLocal::ScanLocal", L"结束扫描本地自动备份目录，[%s]", dir.LOCAL_PATH);
}

// False means only that the folder was unbound during the walk, and it ends the recursion at every
// level. Each call adds one level, even when it returns early, and the caller takes it off again
// after true.
bool CBackupLocal::EnumLocalDirectory(const std::wstring& path) {
  constexpr const wchar_t* kFunction = L"CBackupLocal::EnumLocalDirectory";
  // A folder at level kMaxDirLevel + 1 still has its files scanned, while its subfolders are
  // refused in the loop. This test can therefore only stop a bound folder that itself lies too
  // deep.
  if (++m_nDirLevel > kMaxDirLevel + 1) {
    MGR_LOG(CLog::kInfo, kFunction, L"自动备份目录层次大于系统最大目录层次限制！");
    return true;
  }
  DIR* dir = opendir(plat::ToUtf8(path).c_str());
  if (dir == nullptr) return true;
  bool goOn = true;
  while (goOn) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
    // Asked for each entry, so that a long scan ends soon after the folder is unbound.
    if (m_processor->IsBackupDirRemoved(m_BackupDir.LOCAL_PATH)) {
      MGR_LOG(CLog::kWarn, kFunction, L"扫描本地过程中发现备份目录被取消！[%s]", m_BackupDir.LOCAL_PATH);
      m_app.Database()->DeleteLocalTableByPathLike(m_BackupDir.LOCAL_PATH);
      goOn = false;
      break;
    }
    struct stat info {};
    // Links are not followed: they are neither folder nor regular file here and are passed over,
    // so a link to a parent cannot make the walk endless. An entry that vanished since readdir is
    // skipped.
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::wstring name = plat::FromUtf8(entry->d_name);
    if (S_ISDIR(info.st_mode)) {
      if (m_nDirLevel > kMaxDirLevel) {
        MGR_LOG(CLog::kInfo, kFunction, L"自动备份目录层次大于系统最大目录层次限制！DirLevel:[%d],DirName:[%s]",
                m_nDirLevel, name);
        m_mapFailItem.emplace(path + L"/" + name, kTooDeep);
        continue;
      }
      // The folder's row is stored before the walk goes into it, because SetParentId looks up that
      // row for the entries inside. A filtered folder is not entered.
      if (!UpdateLocalItem(path, name, info)) {
        MGR_LOG(CLog::kError, kFunction, L"UpdateLocalDir error !");
        continue;
      }
      goOn = EnumLocalDirectory(path + L"/" + name);
      if (goOn) --m_nDirLevel;
    } else if (S_ISREG(info.st_mode) && !UpdateLocalItem(path, name, info)) {
      MGR_LOG(CLog::kError, kFunction, L"UpdateLocalFile error !");
    }
  }
  closedir(dir);
  return goOn;
}

void CBackupLocal::SetParentId(tagBackupLocalInfo& item, const std::wstring& parent) {
  // LOCAL_RELPATH ends in a slash, which is removed for the comparison. Directly in the bound
  // folder the parent is its REMOTE_ID; deeper down it is the FILE_ID stored for the containing
  // folder, and it stays unset when that row is not found.
  if (RemoveLastChar(item.LOCAL_RELPATH) == m_BackupDir.LOCAL_PATH) {
    item.LOCAL_PARENTID = m_BackupDir.REMOTE_ID;
    return;
  }
  tagBackupLocalInfo folder;
  folder.LOCAL_RELPATH = GetFileDirectory(parent);
  folder.LOCAL_NAME = GetFileNameFromPath(parent);
  if (m_app.Database()->SelectLocalByPathAndName(folder)) item.LOCAL_PARENTID = folder.FILE_ID;
}

StampCheck CBackupLocal::TakeFileStat(tagBackupLocalInfo& item, const struct stat& info,
                                      const tagBackupLocalInfo* stored) {
  item.LOCAL_TYPE = L"F";
  TakeStamp(item, info, m_app.Clock().UnixTime());
  // An empty file gets its known digest at once, so FillMd5 need not read it.
  if (item.LOCAL_SIZE == 0) item.MD5 = kEmptyFileMd5;
  return stored != nullptr ? CompareStamp(*stored, item) : StampCheck::kChanged;
}

// The item's cloud row by place; an empty cloud file stands for no copy of a non-empty file
// (the service lists a new name empty until its upload ends), so that upload is resumed.
bool CBackupLocal::FindCloudRow(const tagBackupLocalInfo& item, tagBackupRemoteInfo& remote) {
  remote.REMOTE_NAME = item.LOCAL_NAME;
  remote.REMOTE_PATH = GetRemoteRelPath(item.LOCAL_RELPATH, m_BackupDir);
  if (!m_app.Database()->SelectRemoteByNameAndPath(remote)) return false;
  // An empty local file may still match an empty cloud file.
  return !(item.LOCAL_TYPE == L"F" && item.LOCAL_SIZE > 0 && remote.REMOTE_SIZE == 0 && remote.MD5 == kEmptyFileMd5);
}

void CBackupLocal::CopyCloudIds(tagBackupLocalInfo& item, const tagBackupRemoteInfo& remote) {
  item.FILE_ID = remote.REMOTE_ID;
  // The cloud row's parent replaces the one SetParentId found.
  item.LOCAL_PARENTID = remote.REMOTE_PARENTID;
  item.LOCAL_ETAG = remote.REMOTE_ETAG;
  item.LOCAL_FILEVERSION = remote.REMOTE_FILEVERSION;
}

void CBackupLocal::FillMd5(tagBackupLocalInfo& item) {
  if (!item.MD5.empty()) return;
  std::wstring md5;
  // On failure the MD5 stays empty, which DecideFile then sees as different from a digest in the
  // cloud row.
  if (m_app.CalculateMD5(item.LOCAL_RELPATH + item.LOCAL_NAME, md5, nullptr) == 0) item.MD5 = md5;
}

// Returns the task type, or 0 when the cloud copy matches. A file whose stamp changed needs no
// digest here: it goes up whole without a cloud row and as an incremental upload with one.
// Otherwise the digests decide.
int CBackupLocal::DecideFile(tagBackupLocalInfo& item, const tagBackupLocalInfo* stored, StampCheck check) {
  tagBackupRemoteInfo remote;
  const bool incloud = FindCloudRow(item, remote);
  if (stored != nullptr && check == StampCheck::kChanged) {
    if (!incloud) return BACKUP_TASK_UPLOAD;
    CopyCloudIds(item, remote);
    return BACKUP_TASK_INC_UPLOAD;
  }
  // An unchanged stamp lets the stored digest stand in for reading the file again.
  if (stored != nullptr && check == StampCheck::kSame && item.MD5.empty()) item.MD5 = stored->MD5;
  if (!incloud) return BACKUP_TASK_UPLOAD;
  FillMd5(item);
  // The ids are copied before the comparison because an incremental upload's task needs them too.
  CopyCloudIds(item, remote);
  if (item.MD5 != remote.MD5) return BACKUP_TASK_INC_UPLOAD;
  item.BACKUPSTATE = 2;
  return 0;
}

bool CBackupLocal::UpdateLocalItem(const std::wstring& parent, const std::wstring& name, const struct stat& info) {
  if (TrackFilter::IsFilterFile(name)) {
    MGR_LOG(CLog::kWarn, L"CBackupLocal::UpdateLocalItem", L"过滤文件：%s", name);
    return false;
  }
  tagBackupLocalInfo item;
  item.LOCAL_NAME = name;
  item.LOCAL_RELPATH = parent + L"/";
  // The copy carries just name and path, the key for the lookup; item itself stays free of old
  // values.
  tagBackupLocalInfo stored = item;
  const bool isStored = m_app.Database()->SelectLocalByPathAndName(stored);
  SetParentId(item, parent);
  int type = 0;
  if (S_ISDIR(info.st_mode)) {
    item.LOCAL_TYPE = L"D";
    item.CATALOG_NUM = m_nDirLevel;
    tagBackupRemoteInfo remote;
    if (FindCloudRow(item, remote)) {
      item.BACKUPSTATE = 2;
      CopyCloudIds(item, remote);
      item.CATALOG_NUM = remote.CATALOG_NUM;
    } else {
      type = BACKUP_TASK_DIR;
    }
  } else {
    const StampCheck check = TakeFileStat(item, info, isStored ? &stored : nullptr);
    type = DecideFile(item, isStored ? &stored : nullptr, check);
  }
  // The task is queued before the row is stored, so a false return from here speaks of the row
  // only, not of the task.
  if (type != 0) CreateBackupTask(item, type);
  return StoreItem(item, isStored);
}

bool CBackupLocal::StoreItem(const tagBackupLocalInfo& item, bool stored) {
  return stored ? m_app.Database()->UpdateLocalTable(item) : m_app.Database()->InsertLocalTable(item);
}

void CBackupLocal::CreateBackupTask(const tagBackupLocalInfo& item, int type) {
  CBackupDB& db = *m_app.Database();
  tagBackupTask task;
  task.TASK_TYPE = type;
  task.LOCAL_PATH = item.LOCAL_RELPATH;
  task.FILE_NAME = item.LOCAL_NAME;
  task.REMOTE_PATH = GetRemoteRelPath(item.LOCAL_RELPATH, m_BackupDir);
  const auto fill = [&](tagBackupTask& t) {
    t.BACKUP_DIR = m_BackupDir.LOCAL_PATH;
    t.TOTAL_SIZE = item.LOCAL_SIZE;
    t.MODIFYTIME = item.LOCAL_TIME;
    t.FILE_ID = item.FILE_ID;
    t.PARENT_ID = item.LOCAL_PARENTID;
    t.FILE_ETAG = item.LOCAL_ETAG;
    t.FILE_VERSION = item.LOCAL_FILEVERSION;
    t.MD5 = item.MD5;
  };
  // The lookup uses the type, paths and name set above; a match brings the stored task's other
  // fields, such as TASK_ID, into task.
  if (!db.SelectUnFinishTask(task)) {
    fill(task);
    task.TASK_STATE = BACKUP_TASK_WAITING;
    db.InsertTaskTable(task);
  } else if (m_bTrackTrigger) {
    return;  // a task of the item is under way already
  } else if (type == BACKUP_TASK_UPLOAD && (task.MODIFYTIME != item.LOCAL_TIME || task.TOTAL_SIZE != item.LOCAL_SIZE ||
                                            task.PARENT_ID != item.LOCAL_PARENTID)) {
    fill(task);  // the interrupted upload was of another content: a new task
    task.TASK_ID.clear();
    task.TASK_URL.clear();
    task.COMPLETED_SIZE = 0;
    task.TASK_STATE = BACKUP_TASK_WAITING;
    db.InsertTaskTable(task);
  } else {
    // An upload of unchanged content keeps its TASK_ID, TASK_URL and COMPLETED_SIZE and can be
    // resumed; only a folder's parent, or an incremental upload's data, is renewed.
    if (type == BACKUP_TASK_DIR) task.PARENT_ID = item.LOCAL_PARENTID;
    if (type == BACKUP_TASK_INC_UPLOAD) fill(task);
    // Leaving FRESH keeps the row from being deleted at the end of ScanOneFolder.
    task.TASK_STATE = BACKUP_TASK_WAITING;
    db.UpdateTaskTable(task);
  }
  m_vecNewTask.push_back(std::move(task));
}

void CBackupLocal::HandTasks() {
  for (tagBackupTask& task : m_vecNewTask) {
    // One accepted task is enough to set m_bAddTask, which FinishScan reads; a refused one does
    // not count.
    if (m_processor->AddBackupTask(std::move(task))) m_bAddTask = true;
  }
  m_vecNewTask.clear();
}

void CBackupLocal::FinishScan() {
  const std::wstring& path = m_BackupDir.LOCAL_PATH;
  // The state is the one copied when the scan began. For a paused folder neither state nor
  // failures are passed on.
  if (m_BackupDir.BACKUP_STATE != DIR_STATE_PAUSED) {
    if (m_bAddTask) {
      for (const auto& [item, error] : m_mapFailItem) m_processor->AddFailBackupTask(path, item, error, true);
      m_processor->SetBackupDirState(path, DIR_STATE_BACKING_UP);
      // The signal comes after the tasks and the new state are in place.
      m_processor->SignalTaskEvent();
    } else {
      int count = 0;
      const bool counted = m_app.Database()->GetUnFinishTaskCount(path, count);
      // The folder is settled only when the count was read and no task is left: DONE without
      // failures, FAILURES with some. Otherwise its state stays and just the failures are passed
      // on.
      if (counted && count <= 0) {
        for (const auto& [item, error] : m_mapFailItem) m_processor->AddFailBackupTask(path, item, error, false);
        m_processor->SetBackupDirState(path, m_mapFailItem.empty() ? DIR_STATE_DONE : DIR_STATE_FAILURES);
      } else {
        for (const auto& [item, error] : m_mapFailItem) m_processor->AddFailBackupTask(path, item, error, true);
      }
    }
  }
  // Cleared in every case, so that one folder's failures are not reported for the next.
  m_mapFailItem.clear();
}
