#pragma once

#include <cstdint>
#include <string>

#include "Database/Backup/BackupTaskInfo.h"

// The operations of T_BACKUP_TASK, in slot order. A task is unfinished while its TASK_STATE
// is neither 2 (done) nor 6 (failed for good).
class IBackupTaskT {
 public:
  virtual ~IBackupTaskT() = default;

  virtual bool CreateTable() = 0;
  // The stored columns but ID; the new row's ID goes into task.ID.
  virtual bool InsertTaskTable(tagBackupTaskInfo& task) = 0;
  // The stored columns of the row of task.ID.
  virtual bool UpdateTaskTable(const tagBackupTaskInfo& task) = 0;
  // 0 for an empty table.
  virtual bool GetMaxTaskId(int& id) = 0;
  virtual bool GetUnFinishTaskCount(const std::wstring& backupDir, int& count) = 0;
  // The tasks whose LOCAL_PATH lies below path (path followed by '/').
  virtual bool DeleteTaskByPathLike(const std::wstring& path) = 0;
  // The unfinished row of task's TASK_TYPE, FILE_NAME, LOCAL_PATH and REMOTE_PATH into task.
  virtual bool SelectUnFinishTask(tagBackupTaskInfo& task) = 0;
  virtual bool SetUnFinishTaskStateByBackupDir(const std::wstring& backupDir, int state) = 0;
  virtual bool DeleteTaskByTaskState(const std::wstring& backupDir, int state) = 0;
  virtual bool DeleteFinishTaskByBackupDir(const std::wstring& backupDir) = 0;
  // The bytes of the folder's done tasks; 0 when none is done.
  virtual bool GetFinishTaskSize(const std::wstring& backupDir, std::int64_t& size) = 0;
};
