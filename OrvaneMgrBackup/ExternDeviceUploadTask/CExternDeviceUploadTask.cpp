/*
 * Fits the folder backup's upload cycle to a device's photos: a run goes ahead only once the cloud
 * parent is known, and its progress and end are reported through the sink. PrepareRun has the
 * parent looked up and stored in m_task under m_taskLock; the reports hand over copies of that
 * record. Commit stamps the end time before it reports.
 */
#include "ExternDeviceUploadTask/CExternDeviceUploadTask.h"

#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Services/BackupPaths.h"
#include "Services/COrvaneMgrBackupApp.h"

CExternDeviceUploadTask::CExternDeviceUploadTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor,
                                                 IExternDeviceTaskSink& sink, const tagBackupTask& task)
    : CAutoBackupUploadTask(app, processor, task), m_sink(sink) {}

CExternDeviceUploadTask::~CExternDeviceUploadTask() { m_sink.ForgetItemTask(CopyTask(), this); }

// A photo's folder made after the photo's task was: its row in T_EXTERNDEVICE_REMOTE, by the
// REMOTE_PATH of the photo (the folder's path followed by its name and '\').
bool CExternDeviceUploadTask::FindCloudParent() {
  const tagBackupTask task = CopyTask();
  if (!task.PARENT_ID.empty()) return true;
  CBackupDB* db = m_app.Database();
  const std::wstring folder = RemoveLastChar(task.REMOTE_PATH);
  const std::size_t cut = folder.rfind(L'\\');
  if (db == nullptr || cut == std::wstring::npos) return false;
  tagEDRemoteInfo row;
  row.REMOTE_PATH = folder.substr(0, cut + 1);
  row.REMOTE_NAME = folder.substr(cut + 1);
  if (!db->SelectEDRemoteByNameAndPath(row) || row.REMOTE_ID.empty()) return false;
  std::lock_guard<std::mutex> hold(m_taskLock);
  m_task.PARENT_ID = row.REMOTE_ID;
  return true;
}

bool CExternDeviceUploadTask::PrepareRun() {
  // Returning true with m_bFinished set keeps RunOnce off its failure branch, so a task paused
  // before its start is not marked failed there.
  if (m_bPaused || m_bCancelled) {
    m_bFinished = true;
    return true;
  }
  if (!FindCloudParent()) {
    MGR_LOG(CLog::kError, L"CExternDeviceUploadTask::PrepareRun", L"云端父目录不存在，FilePath:[%s]", FullPath());
    Fail(L"云端文件夹创建失败");
    return false;
  }
  return CAutoBackupUploadTask::PrepareRun();
}

void CExternDeviceUploadTask::OnContentHeld() {
  MGR_LOG(CLog::kInfo, L"CExternDeviceUploadTask::UploadFile", L"秒传, %s", FullPath());
}

void CExternDeviceUploadTask::UpdateProgress(bool /*save*/) { m_sink.UpdateItemProgress(CopyTask()); }

void CExternDeviceUploadTask::Commit() {
  {
    // The block ends before the sink is called, which must happen without a lock of the task.
    std::lock_guard<std::mutex> hold(m_taskLock);
    if (m_task.TASK_STATE == BACKUP_TASK_DONE) m_task.FAIL_DESCRIPTION.clear();
    m_task.END_TIME = m_app.Clock().UnixTime();
    m_task.StepBytes = 0;
  }
  m_sink.CommitItemTask(CopyTask(), this);
}
