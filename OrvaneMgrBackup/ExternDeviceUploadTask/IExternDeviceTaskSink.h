#pragma once

#include <string>

#include "Records/BackupTask.h"

class CAutoBackupTask;

// Where a device's upload task reports: the manager, which passes each call on to the
// device's item (BACKUP_DIR of the record names the device) under its item lock. Called on
// the task's thread without any lock of the task held.
class IExternDeviceTaskSink {
 public:
  virtual ~IExternDeviceTaskSink() = default;
  // A progress step (StepBytes of the record).
  virtual bool UpdateItemProgress(const tagBackupTask& task) = 0;
  // The end of the run of object; false for a paused or cancelled task or without an item.
  virtual bool CommitItemTask(const tagBackupTask& task, const CAutoBackupTask* object) = 0;
  // object is being destroyed: the item lets go of it.
  virtual void ForgetItemTask(const tagBackupTask& task, const CAutoBackupTask* object) = 0;
};
