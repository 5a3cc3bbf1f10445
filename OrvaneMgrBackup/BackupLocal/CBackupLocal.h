#pragma once

#include <map>
#include <string>
#include <vector>

#include "BackupLocal/LocalStamp.h"
#include "Database/Backup/BackupDirInfo.h"
#include "Database/Backup/BackupLocalInfo.h"
#include "Database/Backup/BackupRemoteInfo.h"
#include "Records/BackupTask.h"

class COrvaneMgrBackupApp;
class IBackupProcessor;
struct stat;

// The local scan of bound folders: walks the disk, brings T_BACKUP_LOCAL in line with it and
// files a task for every item the cloud tree of T_BACKUP_REMOTE does not hold as it is. Items
// are matched to the cloud by path. Hidden items (a leading '.'), links and names the filter
// leaves out are not backed up; folders deeper than level 20 are reported, not entered.
//
// One object per scan, on the event processor's start-event thread. A full scan of a folder
// marks and sweeps its rows in one store transaction; the tasks it makes are handed to the
// processor once the transaction is over (the processor's folder-map lock is taken before
// the store's, never inside a transaction).
class CBackupLocal {
 public:
  static constexpr int kMaxDirLevel = 20;

  CBackupLocal(COrvaneMgrBackupApp& app, IBackupProcessor* processor, bool trackTrigger);

  // Full scans of the folders of dirs; rows of folders no longer bound leave dirs. False only
  // without a store or a processor.
  bool ScanLocal(std::vector<tagBackupDirInfo>& dirs);
  // A folder the tracker reported (item: FILE_NAME its name, LOCAL_PATH its parent folder
  // ending in '/', REMOTE_PATH the parent's cloud path, PARENT_ID the parent's cloud id):
  // the folder itself and everything in it.
  bool ScanLocalDirByTracker(const tagBackupDirInfo& dir, const tagBackupTask& item);
  // A file the tracker reported.
  bool ScanLocalFileByTracker(const tagBackupDirInfo& dir, const tagBackupTask& item);

 private:
  void ScanOneFolder(const tagBackupDirInfo& dir);
  void DropUnboundCloudRows(const tagBackupDirInfo& dir);
  bool EnumLocalDirectory(const std::wstring& path);
  bool UpdateLocalItem(const std::wstring& parent, const std::wstring& name, const struct stat& info);
  void SetParentId(tagBackupLocalInfo& item, const std::wstring& parent);
  // Fills a file's size, time, stamp and the empty file's MD5; how it compares with stored
  // (kChanged when there is no stored row).
  StampCheck TakeFileStat(tagBackupLocalInfo& item, const struct stat& info, const tagBackupLocalInfo* stored);
  // The decision table of a file: the task type to make (0: none). A file whose stamp cannot
  // tell (kCheckContent) is judged as unchanged by its content: its MD5 is read anew, never
  // taken from the row.
  int DecideFile(tagBackupLocalInfo& item, const tagBackupLocalInfo* stored, StampCheck check);
  void CopyCloudIds(tagBackupLocalInfo& item, const tagBackupRemoteInfo& remote);
  void FillMd5(tagBackupLocalInfo& item);
  bool FindCloudRow(const tagBackupLocalInfo& item, tagBackupRemoteInfo& remote);
  bool StoreItem(const tagBackupLocalInfo& item, bool stored);
  void CreateBackupTask(const tagBackupLocalInfo& item, int type);
  void HandTasks();
  void FinishScan();

  COrvaneMgrBackupApp& m_app;
  IBackupProcessor* m_processor;
  const bool m_bTrackTrigger;
  tagBackupDirInfo m_BackupDir;
  int m_nDirLevel = 0;
  bool m_bAddTask = false;
  std::map<std::wstring, std::wstring> m_mapFailItem;
  std::vector<tagBackupTask> m_vecNewTask;  // made, not yet handed to the processor
};
