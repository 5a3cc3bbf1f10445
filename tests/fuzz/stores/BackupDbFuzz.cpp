// autoBackup.db opened on damaged bytes and read back as the backup engine reads it when it
// starts and scans: the bound folders, for each (a few) the local rows below it in catalogue
// order, counted and marked for a scan's sweep, the cloud rows below its cloud path, its
// unfinished and finished tasks; the whole local and cloud trees, the settings and a
// device's binding; then the writes of a scan (a task stored, states reset, the sweep).
// Every operation may fail; none may crash, hang or leak.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Database/Backup/CBackupDB.h"
#include "Database/ConfigValue.h"
#include "StoreFile.h"

namespace {

// Bound folders whose rows are read, at most.
constexpr std::size_t kProbedFolders = 4;

void ReadFolder(CBackupDB& db, const tagBackupDirInfo& dir) {
  IBackupLocalT& local = db;
  IBackupRemoteT& remote = db;
  IBackupTaskT& tasks = db;
  std::vector<tagBackupLocalInfo> items;
  local.SelectLocalByPathLikeOrdered(items, dir.LOCAL_PATH);
  int count = 0;
  local.CountLocalByPathLike(dir.LOCAL_PATH, count);
  for (std::size_t i = 0; i < items.size() && i < kProbedFolders; ++i) {
    tagBackupLocalInfo probe = items[i];
    local.SelectLocalByPathAndName(probe);
    local.SelectLocalByFileId(probe);
    local.SelectLocalFileByMd5(probe);
  }
  tagBackupRemoteInfo folder;
  folder.REMOTE_ID = dir.REMOTE_ID;
  std::vector<tagBackupRemoteInfo> below;
  if (remote.SelectRemoteById(folder)) remote.SelectRemoteByPathLike(below, folder.REMOTE_PATH + folder.REMOTE_NAME);
  tasks.GetUnFinishTaskCount(dir.LOCAL_PATH, count);
  std::int64_t done = 0;
  tasks.GetFinishTaskSize(dir.LOCAL_PATH, done);
  IBackupDirMapT& dirs = db;
  tagBackupDirInfo again = dir;
  dirs.SelectDirMapByLocalPath(again);
  dirs.SelectDirMapByRemoteId(again);
  dirs.CountDirMapByRemoteId(dir.REMOTE_ID, count);
}

void ReadAll(CBackupDB& db) {
  std::map<std::wstring, tagBackupLocalInfo> localMap;
  static_cast<IBackupLocalT&>(db).SelectAllLocalMap(localMap);
  std::vector<tagBackupLocalInfo> local;
  static_cast<IBackupLocalT&>(db).SelectAllLocalOrdered(local);
  std::vector<tagBackupRemoteInfo> remote;
  static_cast<IBackupRemoteT&>(db).SelectAllRemote(remote);
  int maxId = 0;
  static_cast<IBackupTaskT&>(db).GetMaxTaskId(maxId);
  std::vector<tagConfigItem> settings;
  static_cast<IConfigT&>(db).SelectAll(settings);
  configvalue::Read(db, L"BackupDeviceId");
  tagEDDirMapInfo device;
  device.SN = L"0123-ABCD";
  db.SelectEDDirMapBySN(device);
}

// A scan of the folder: the sweep's marks, a task for a new file, the states reset.
void Scan(CBackupDB& db, const tagBackupDirInfo& dir) {
  IBackupLocalT& local = db;
  local.ResetDelFlag(dir.LOCAL_PATH);
  tagBackupTaskInfo task;
  task.TASK_TYPE = 1;
  task.TASK_STATE = 0;
  task.BACKUP_DIR = dir.LOCAL_PATH;
  task.FILE_NAME = L"新 file_%.txt";
  task.LOCAL_PATH = dir.LOCAL_PATH + L"/";
  static_cast<IBackupTaskT&>(db).InsertTaskTable(task);
  static_cast<IBackupTaskT&>(db).SelectUnFinishTask(task);
  local.DeleteDelFlag(dir.LOCAL_PATH);
  local.ResetBackupState();
  static_cast<IBackupDirMapT&>(db).UpdateBackupStateAndTime(dir.LOCAL_PATH, 2, L"2026-12-17 08:00:00");
  static_cast<IBackupTaskT&>(db).DeleteFinishTaskByBackupDir(dir.LOCAL_PATH);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("backup_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBackupDB db;
  if (!db.InitDatabase(storefuzz::PlaceFile(data, size, "autoBackup.db"))) return 0;
  std::vector<tagBackupDirInfo> dirs;
  static_cast<IBackupDirMapT&>(db).SelectAllDirMap(dirs);
  for (std::size_t i = 0; i < dirs.size() && i < kProbedFolders; ++i) ReadFolder(db, dirs[i]);
  ReadAll(db);
  if (!dirs.empty()) Scan(db, dirs.front());
  return 0;
}
