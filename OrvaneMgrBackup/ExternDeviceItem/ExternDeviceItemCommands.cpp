// A device item's pause, resume and cancel, and its reports to the dialog window.

#include "AutoBackupTask/CAutoBackupTask.h"
#include "ExternDeviceItem/CExternDeviceItem.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "Log/Log.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

bool CExternDeviceItem::PauseDirItem() {
  // Pausing an item that is already paused changes nothing and just reports EXTERN_PAUSED again.
  if (m_nState != EXTERN_ITEM_PAUSED) {
    m_nState = EXTERN_ITEM_PAUSED;
    for (const auto& [key, task] : m_mapRunning) {
      tagBackupTask copy = task->CopyTask();
      task->Pause();
      // The copy goes back as a waiting task, whatever state the object was in. StepBytes is
      // cleared so that the last step is not carried into the next run.
      copy.TASK_STATE = BACKUP_TASK_WAITING;
      copy.StepBytes = 0;
      // A running task has not been added to the done count yet, so there is nothing to take off.
      PutBackTask(copy, false);
      MGR_LOG(CLog::kInfo, L"CExternDeviceItem::PauseDirItem", L"暂停时将正在运行任务放回任务表! [ %s%s ]",
              copy.LOCAL_PATH, copy.FILE_NAME);
    }
    m_mapRunning.clear();
  }
  PostItemEvent(EXTERN_PAUSED);
  return true;
}

bool CExternDeviceItem::ResumeDirItem() {
  const bool paused = m_nState == EXTERN_ITEM_PAUSED;
  // Pending tasks go first. Failed ones stay in their map, and the run then ends in
  // EXTERN_ITEM_FAILURES, from which another resume retries them.
  if (paused && !m_mapPending.empty()) {
    SetState(EXTERN_ITEM_RUNNING);
    if (m_host != nullptr) m_host->SignalTaskEvent();
    PostItemEvent(EXTERN_RESUMED);
    return true;
  }
  // Nothing is left to run, so no task will come to end the run; the end is reported here instead.
  if ((paused && m_mapFailed.empty()) || m_nState == EXTERN_ITEM_DONE) {
    m_nState = EXTERN_ITEM_DONE;
    if (m_host != nullptr) m_strEndTime = m_host->NowText();
    PostItemEvent(EXTERN_RESUMED);
    PostItemEvent(EXTERN_ENDED);
    return true;
  }
  if (paused || m_nState == EXTERN_ITEM_FAILURES) {
    for (auto& [key, task] : m_mapFailed) {
      task.TASK_STATE = BACKUP_TASK_WAITING;
      task.TryCount = 0;
      // Failed tasks were counted as done, so the count drops by one for each: 5 done of 5 with 2
      // failures becomes 3 of 5.
      PutBackTask(task, true);
      MGR_LOG(CLog::kInfo, L"CExternDeviceItem::ResumeDirItem", L"将失败的任务放回任务列表! [ %s%s ]", task.LOCAL_PATH,
              task.FILE_NAME);
    }
    m_mapFailed.clear();
    SetState(EXTERN_ITEM_RUNNING);
    if (m_host != nullptr) m_host->SignalTaskEvent();
  }
  // Any other state, such as running or cancelled, is left unchanged and just gets the reply.
  PostItemEvent(EXTERN_RESUMED);
  return true;
}

bool CExternDeviceItem::CancelDirItem() {
  m_nState = EXTERN_ITEM_CANCELLED;
  // The objects are told to cancel before the map is cleared, as the map holds the pointers needed
  // to reach them. Clearing it destroys none of them.
  for (const auto& [key, task] : m_mapRunning) task->Cancel();
  m_mapRunning.clear();
  ClearTasks();
  m_mapFailed.clear();
  if (m_host != nullptr) m_host->DeleteDeviceCache(m_strSN);
  PostItemEvent(EXTERN_CANCELLED);
  // This comes last because it may give up the device record; it does nothing while the device is
  // still attached.
  ReleaseDevice(L"CExternDeviceItem::CancelDirItem", L"CancelDirItem FreeDevice! %s");
  return true;
}

bool CExternDeviceItem::NotifyDeviceRemoved() { return PostItemEvent(EXTERN_REMOVED); }

bool CExternDeviceItem::PostItemEvent(int type, int param1, int param2) {
  // Checked before the allocation, so no record is created without a window to receive it.
  if (m_hWnd == nullptr || !plat::IsWindow(m_hWnd)) return false;
  auto* record = new tagExternMessage{type, param1, param2, {}, {}};
  if (type == EXTERN_COPYING) {
    record->folderName = m_strDeviceName;
    record->folderIds = m_strParentId + L"\\" + m_strRemoteId;
  }
  return plat::PostOwnedMessage(m_hWnd, WM_EXTERN_MESSAGE, 0, reinterpret_cast<plat::LPARAM>(record), record,
                                [](void* p) { delete static_cast<tagExternMessage*>(p); });
}
