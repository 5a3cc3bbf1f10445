#pragma once

#include "AutoBackupUploadTask/CAutoBackupUploadTask.h"
#include "ExternDeviceUploadTask/IExternDeviceTaskSink.h"

// One task of a device's photo backup: a cached photo uploaded in the service's two steps
// (TASK_TYPE 1) or a missing cloud folder made (TASK_TYPE 3). The upload itself, its
// resumption and its monitor are the folder backup's (CAutoBackupUploadTask); the task's
// cloud parent comes from T_EXTERNDEVICE_REMOTE, and its progress and end go to the
// device's item through the sink instead of T_BACKUP_TASK. BACKUP_DIR holds the device
// identity. Driven like the folder tasks (RunBackupTask) on a pool thread, or on the
// dispatch thread for a folder.
class CExternDeviceUploadTask final : public CAutoBackupUploadTask {
 public:
  // sink outlives the task; processor may be null (see CAutoBackupTask).
  CExternDeviceUploadTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor, IExternDeviceTaskSink& sink,
                          const tagBackupTask& task);
  ~CExternDeviceUploadTask() override;

  // The cloud parent when the folder's task ran after this one was made, then the folder
  // backup's checks of the cached file.
  bool PrepareRun() override;
  void UpdateProgress(bool save) override;
  void Commit() override;

 protected:
  void OnContentHeld() override;

 private:
  bool FindCloudParent();

  IExternDeviceTaskSink& m_sink;
};
