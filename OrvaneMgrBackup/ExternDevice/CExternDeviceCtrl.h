#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Database/Backup/ExternDeviceInfo.h"
#include "PeriphService/DeviceRecords.h"
#include "Records/BackupTask.h"
#include "plat/Thread.h"

class CAutoBackupTask;
class CExternDeviceManager;

// What turns a plugged-in device into backup work, on the manager's items and the device
// tables of autoBackup.db: the arrival (the device's cloud folder and its dir-map row, the
// cloud scan, the item), the filter of the scan, the removal, and the copy of the chosen
// photos into the cache as tasks. No state of its own.
//
// Threads: InsertDevice and RemoveDevice on the service's notification thread,
// IsFileNeedBackup on its scan threads, PreTransportFiles on a copy thread of the manager,
// BackupTask_wait_and_pop on the dispatch thread.
class CExternDeviceCtrl {
 public:
  explicit CExternDeviceCtrl(CExternDeviceManager& manager) : m_manager(manager) {}

  // True: the volume is to be scanned (its cloud folder exists, its item is fresh).
  bool InsertDevice(tagDeviceInfo* device);
  // False only for an empty identity.
  bool RemoveDevice(tagDeviceInfo* device);
  // True: offer the file (a picture the device folder does not hold at its size).
  bool IsFileNeedBackup(tagDeviceFile* file);
  // Copies the selected photos into the cache and queues their tasks; true when the item
  // started (or paused for the network) or nothing was selected. stop ends the copy early.
  bool PreTransportFiles(tagDeviceInfo* device, plat::StopSignal& stop);
  // The cached copy of a photo (the device is gone): non-zero when *size bytes were read.
  int LoadCachedFile(tagDeviceFile* file, std::uint64_t* size, std::uint8_t* buffer);
  // Waits for a runnable item (or stop) and takes its next task as an object; false with
  // none (after a wait, or with a task that no object runs, which fails).
  bool BackupTask_wait_and_pop(std::unique_ptr<CAutoBackupTask>& task, plat::StopSignal& stop);
  static bool CreateLocalDir(const std::wstring& path);

 private:
  struct CopyRun {
    const tagEDDirMapInfo& row;
    std::wstring cacheDir;
    bool failed = false;
  };
  // The folder's task (when its cloud folder is missing) and its selected files' tasks,
  // then its sub-folders'; true when this folder or one below it got work.
  bool CreateDirTask(tagDeviceFolder* folder, const std::wstring& parentId, CopyRun& run);
  bool CopyFolderFiles(tagDeviceFolder* folder, const tagBackupTask& dirTask, CopyRun& run);
  // Finds or makes the device's dir-map row and cloud folder; false when it cannot.
  bool PrepareDeviceRow(const tagDeviceInfo& device, const std::wstring& name, tagEDDirMapInfo& row);
  bool CreateDeviceFolders(const std::wstring& name, tagEDDirMapInfo& row);
  bool ItemBusy(const std::wstring& sn);

  CExternDeviceManager& m_manager;
};
