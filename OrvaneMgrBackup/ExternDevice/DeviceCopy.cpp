// The copy of a device's chosen photos into the cache, as tasks of its item: one per
// photo, and one per cloud folder that does not exist yet.

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Database/Backup/CBackupDB.h"
#include "ExternDevice/CExternDeviceCtrl.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "ExternDevice/DeviceNames.h"
#include "Log/Log.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Untils/BackupUntils.h"
#include "plat/Format.h"
#include "plat/Text.h"

namespace {

constexpr const wchar_t* kCopy = L"CExternDeviceCtrl::PreTransportFiles";

// Keeps the low 32 bits of the sequence number as the task key: 0x100000005 gives 5, and
// 0xffffffff gives -1.
int TaskKeyOf(std::int64_t seq) { return static_cast<int>(static_cast<std::uint32_t>(seq & 0xffffffff)); }

// Asked again between steps because the removal can arrive on another thread while the copy runs.
bool Gone(const tagDeviceFolder* folder) { return folder->pDevice == nullptr || folder->pDevice->bRemoved == 1; }

// tm_year counts from 1900 and tm_mon from 0, hence the additions. In a UTC zone, 0 gives
// 1970-01-01 00:00:00.
std::wstring LocalTimeText(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  return plat::Format(L"%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
}

std::wstring LastComponent(const std::wstring& path) {
  const std::size_t cut = path.rfind(L'/');
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

// The answer comes from stat, not from the error code: a directory that already existed counts as
// success, a plain file of that name does not.
bool CExternDeviceCtrl::CreateLocalDir(const std::wstring& path) {
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(plat::ToUtf8(path), error);
  struct stat info {};
  return ::stat(plat::ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CExternDeviceCtrl::PreTransportFiles(tagDeviceInfo* device, plat::StopSignal& stop) {
  if (device == nullptr || device->bRemoved == 1) {
    MGR_LOG(CLog::kWarn, kCopy, L"设备已经无效！");
    return false;
  }
  const std::wstring sn = device->strDeviceId;
  {
    // Marks the item as copying. SetNetworkState acts on running and paused items only, so it
    // leaves this one alone until the copy sets its final state below.
    std::lock_guard<std::mutex> hold(m_manager.m_csItems);
    auto it = m_manager.m_mapItems.find(sn);
    if (it != m_manager.m_mapItems.end()) it->second.SetState(EXTERN_ITEM_COPYING);
  }
  CBackupDB* db = m_manager.m_setup.app->Database();
  tagEDDirMapInfo row;
  row.SN = sn;
  if (db == nullptr || !db->SelectEDDirMapBySN(row)) return false;
  MGR_LOG(CLog::kInfo, kCopy, L"缓存外设文件到本地开始! %s", sn);
  CopyRun run{row, m_manager.DeviceCacheDir(sn)};
  CreateLocalDir(run.cacheDir);
  bool result = false;
  for (tagDeviceFolder* root : device->vecRootFolders) {
    if (stop.Requested()) break;
    result = CreateDirTask(root, row.PARENT_ID, run);
  }
  // One pause per run, however many files failed. bRemoved is read after it, so a removal reported
  // during the wait still leads to the clean-up branch.
  if (run.failed) stop.WaitFor(CExternDeviceManager::kCopyFailurePauseMs, m_manager.m_clock);
  MGR_LOG(CLog::kInfo, kCopy, L"缓存外设文件到本地结束!iRet:%d, %s", run.failed ? 1 : 0, sn);
  if (device->bRemoved != 1 && !stop.Requested()) {
    if (!result) return true;
    std::lock_guard<std::mutex> hold(m_manager.m_csItems);
    auto it = m_manager.m_mapItems.find(sn);
    if (it == m_manager.m_mapItems.end()) return true;
    // State and network flag are handled under the item lock, which pairs with SetNetworkState.
    // Without a network the item starts paused and resumes when the network returns; otherwise the
    // event is needed, as the dispatch thread waits without a time limit.
    if (m_manager.m_nNetBroken == 1) {
      it->second.PauseDirItem();
    } else {
      it->second.SetState(EXTERN_ITEM_RUNNING);
      m_manager.SignalTaskEvent();
    }
    return true;
  }
  MGR_LOG(CLog::kWarn, kCopy, L"设备已经无效，清除已建任务！");
  // Reached on removal or stop: the tasks go before the cached files they point to.
  std::lock_guard<std::mutex> hold(m_manager.m_csItems);
  auto it = m_manager.m_mapItems.find(sn);
  if (it != m_manager.m_mapItems.end()) {
    it->second.ClearTasks();
    // The item must not keep a pointer to a record that is about to be freed. The comparison
    // spares a different record stored under the same identity.
    if (it->second.m_pDevice == device) it->second.m_pDevice = nullptr;
  }
  Untils::DeletePathSilent(run.cacheDir);
  MGR_LOG(CLog::kInfo, kCopy, L"PreTransportFiles FreeDevice! %s", sn);
  // Only a removed device's record is given back here; after a mere stop it stays with the
  // service. Nothing may use device after this call.
  if (device->bRemoved == 1) m_manager.FreeDevice(device);
  return false;
}

// Works depth first: finds the folder's cloud identity, copies its files, then recurses, passing
// its own FILE_ID down as the parent. Whether the folder needs a task is known only after its
// whole subtree has been visited.
bool CExternDeviceCtrl::CreateDirTask(tagDeviceFolder* folder, const std::wstring& parentId, CopyRun& run) {
  if (folder == nullptr || Gone(folder)) return false;
  const tagDeviceInfo& device = *folder->pDevice;
  tagBackupTask dir;
  dir.ID = TaskKeyOf(folder->llSeq);
  dir.BACKUP_DIR = device.strDeviceId;
  dir.TASK_STATE = BACKUP_TASK_WAITING;
  bool needTask = false;
  if (folder->pParent == nullptr) {
    // With REMOTE_ID 77, a fixed device labelled Card gets a folder Card under \77\. Other roots
    // stand for the device folder itself and take 77 as their FILE_ID, so they need no lookup and
    // no task.
    const bool labelFolder = device.nDeviceType == DEVICE_FIXED && !device.strLabel.empty();
    dir.FILE_NAME = labelFolder ? SafeNameComponent(device.strLabel) : run.row.DEVICE_NAME;
    dir.REMOTE_PATH = L"\\" + run.row.REMOTE_ID + L"\\";
    dir.LOCAL_PATH = run.cacheDir + L"/";
    if (!labelFolder) {  // the device folder itself
      dir.FILE_ID = run.row.REMOTE_ID;
      dir.PARENT_ID = run.row.PARENT_ID;
    }
  } else {
    dir.FILE_NAME = SafeNameComponent(LastComponent(folder->strPath));
    dir.REMOTE_PATH = GetRemoteDirPath(*folder->pParent, run.row.REMOTE_ID);
    dir.LOCAL_PATH = GetCacheDirPath(*folder->pParent, run.cacheDir);
  }
  // An empty FILE_ID means the cloud identity is still unknown. If the lookup by name and path
  // fails too, it stays empty, and the files and sub-folders below receive an empty parent
  // identity.
  if (dir.FILE_ID.empty()) {
    tagEDRemoteInfo cloud;
    cloud.REMOTE_NAME = dir.FILE_NAME;
    cloud.REMOTE_PATH = dir.REMOTE_PATH;
    CBackupDB* db = m_manager.m_setup.app->Database();
    if (db != nullptr && db->SelectEDRemoteByNameAndPath(cloud)) {
      dir.FILE_ID = cloud.REMOTE_ID;
      dir.PARENT_ID = cloud.REMOTE_PARENTID;
    } else {
      dir.PARENT_ID = folder->pParent == nullptr ? run.row.REMOTE_ID : parentId;
      needTask = true;
    }
  }
  bool hasWork = CopyFolderFiles(folder, dir, run);
  if (Gone(folder)) return false;
  for (tagDeviceFolder* sub : folder->vecSubFolders) {
    if (CreateDirTask(sub, dir.FILE_ID, run)) hasWork = true;
  }
  if (Gone(folder)) return false;
  // A folder is created in the cloud only if it is missing there and something selected lies in or
  // below it, so empty branches leave no folders behind.
  if (needTask && hasWork) {
    dir.TASK_TYPE = BACKUP_TASK_DIR;
    m_manager.AddTaskToItem(dir);
  }
  return hasWork;
}

bool CExternDeviceCtrl::CopyFolderFiles(tagDeviceFolder* folder, const tagBackupTask& dir, CopyRun& run) {
  const bool intoDevice = dir.FILE_ID == run.row.REMOTE_ID;
  const std::wstring remote = intoDevice ? dir.REMOTE_PATH : dir.REMOTE_PATH + dir.FILE_NAME + L"\\";
  const std::wstring local = intoDevice ? dir.LOCAL_PATH : dir.LOCAL_PATH + dir.FILE_NAME + L"/";
  if (!CreateLocalDir(local)) {
    MGR_LOG(CLog::kError, kCopy, L"创建本地目录失败! DirPath: %s", local);
    return false;
  }
  bool hasWork = false;
  for (tagDeviceFile* file : folder->vecFiles) {
    if (Gone(folder)) break;
    if (file->bSelected != 1) continue;
    // Set before the copy, so a selected file counts as work even when copying it fails.
    hasWork = true;
    tagBackupTask task;
    task.ID = TaskKeyOf(file->llSeq);
    task.TASK_TYPE = BACKUP_TASK_UPLOAD;
    task.TASK_STATE = BACKUP_TASK_WAITING;
    task.BACKUP_DIR = dir.BACKUP_DIR;
    task.FILE_NAME = file->strName;
    task.TOTAL_SIZE = file->llSize;
    task.PARENT_ID = dir.FILE_ID;
    task.MODIFYTIME = LocalTimeText(file->tmLastWrite);
    task.REMOTE_PATH = remote;
    task.LOCAL_PATH = local;
    // The task is queued only once the cached file exists, because the upload can start from
    // another thread. A failed copy gets no task; the loop goes on with the next file.
    if (m_manager.CopyFile2Des(file, local + file->strName) == 1) {
      m_manager.AddTaskToItem(task);
    } else {
      run.failed = true;
      MGR_LOG(CLog::kError, kCopy, L"缓存外设文件到本地失败! FilePath: %s", local + file->strName);
    }
  }
  return hasWork;
}

// *size is the buffer's capacity on entry and the bytes read on return: with 4096 and a cached
// file of 1000 bytes it becomes 1000. An empty file also returns 1, with *size 0; when the file
// cannot be opened *size is left as it was.
int CExternDeviceCtrl::LoadCachedFile(tagDeviceFile* file, std::uint64_t* size, std::uint8_t* buffer) {
  if (file == nullptr || file->pFolder == nullptr || file->pFolder->pDevice == nullptr || size == nullptr ||
      buffer == nullptr) {
    return 0;
  }
  const std::wstring cache = m_manager.DeviceCacheDir(file->pFolder->pDevice->strDeviceId);
  if (cache.empty()) return 0;
  std::ifstream in(plat::ToUtf8(GetCacheDirPath(*file->pFolder, cache) + file->strName), std::ios::binary);
  if (!in) return 0;
  in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(*size));
  *size = static_cast<std::uint64_t>(in.gcount());
  return 1;
}
