/*
 * Keeps the books of one device's backup run. Queued tasks are popped for running and come back
 * through CommitTask, or through FailTask if they could not run; both raise the done count, and
 * the run ends when it reaches the task count. Progress and state changes go to the dialog window
 * as events. A clean end clears the queue, the counters and the cache, while an end with failures
 * keeps them so that ResumeDirItem can retry.
 */
#include "ExternDeviceItem/CExternDeviceItem.h"

#include "Database/Backup/CBackupDB.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "Log/Log.h"

bool CExternDeviceItem::SetDirInfo(const tagEDDirMapInfo& row, tagDeviceInfo* device) {
  m_bRemoved = 0;
  m_nState = EXTERN_ITEM_NEW;
  m_strSN = row.SN;
  m_strRemoteId = row.REMOTE_ID;
  m_strParentId = row.PARENT_ID;
  m_strDeviceName = row.DEVICE_NAME;
  m_pDevice = device;
  return true;
}

void CExternDeviceItem::SetHwnd(plat::HWND hwnd) {
  if (m_bRemoved == 1) {
    MGR_LOG(CLog::kWarn, L"CExternDeviceItem::SetHwnd", L"设置界面句柄时发现设备已经被删除!");
    // The window is stored before the event is posted, because PostItemEvent sends to m_hWnd.
    m_hWnd = hwnd;
    PostItemEvent(EXTERN_REMOVED);
    return;
  }
  // Here the order is reversed: the event must go out while m_hWnd still names the window being
  // replaced. On the first call there is no old window and nothing is posted.
  if (m_hWnd != hwnd) PostItemEvent(EXTERN_REPLACED);
  m_hWnd = hwnd;
}

void CExternDeviceItem::SetState(int state) {
  m_nState = state;
  if (state == EXTERN_ITEM_COPYING) PostItemEvent(EXTERN_COPYING);
  if (state == EXTERN_ITEM_RUNNING) PostItemEvent(EXTERN_UPLOADING);
}

bool CExternDeviceItem::AddTask(const tagBackupTask& task) {
  m_mapPending[ExternTaskKey(task)] = task;
  m_llTotal += static_cast<std::uint64_t>(task.TOTAL_SIZE);
  m_llCompleted += static_cast<std::uint64_t>(task.COMPLETED_SIZE);
  ++m_nTaskCount;
  return true;
}

bool CExternDeviceItem::PopTask(tagBackupTask& task) {
  if (m_mapPending.empty()) return false;
  // The popped task leaves the pending map but stays in the counts and totals. It is not in the
  // running map until AddRunning is called.
  task = m_mapPending.begin()->second;
  m_mapPending.erase(m_mapPending.begin());
  return true;
}

void CExternDeviceItem::PutBackTask(const tagBackupTask& task, bool lowerDone) {
  // Bytes and the task count are left alone, since AddTask has already counted this task.
  m_mapPending.emplace(ExternTaskKey(task), task);
  if (lowerDone) --m_nDoneCount;
}

int CExternDeviceItem::ClearTasks() {
  m_mapPending.clear();
  m_llTotal = 0;
  m_llCompleted = 0;
  m_nTaskCount = 0;
  m_nDoneCount = 0;
  return 1;
}

void CExternDeviceItem::AddRunning(int key, CAutoBackupTask* task) { m_mapRunning[key] = task; }

void CExternDeviceItem::ForgetRunning(int key, const CAutoBackupTask* task) {
  auto it = m_mapRunning.find(key);
  // The pointer is compared as well as the key: after a pause and resume a new object may run
  // under the same key, and the old one, finishing late, must not remove it.
  if (it != m_mapRunning.end() && it->second == task) m_mapRunning.erase(it);
}

void CExternDeviceItem::FailTask(const tagBackupTask& task) {
  tagBackupTask failed = task;
  failed.TASK_STATE = BACKUP_TASK_FAILED;
  // Such a task never reaches CommitTask, so it is counted here; otherwise the done count would
  // stay short and the run would not end.
  ++m_nDoneCount;
  m_mapFailed[ExternTaskKey(task)] = failed;
  if (m_nDoneCount >= m_nTaskCount) EndRun();
}

void CExternDeviceItem::AddBytes(const tagBackupTask& task) {
  const std::uint64_t next = m_llCompleted + static_cast<std::uint64_t>(task.StepBytes);
  // A step that would pass the total is dropped whole: with 90 of 100 done, a step of 20 leaves
  // 90. This keeps the percentage from being pushed over 100.
  if (next <= m_llTotal) m_llCompleted = next;
}

int CExternDeviceItem::Percent() const {
  // The fraction is cut off, so 2 of 3 bytes gives 66. The zero test avoids a division by zero for
  // a run without bytes.
  return m_llTotal == 0 ? 0 : static_cast<int>(m_llCompleted * 100 / m_llTotal);
}

bool CExternDeviceItem::UpdateProgress(const tagBackupTask& task) {
  AddBytes(task);
  if (m_nState == EXTERN_ITEM_RUNNING) PostItemEvent(EXTERN_PROGRESS, Percent());
  return true;
}

bool CExternDeviceItem::CommitTask(const tagBackupTask& task, const CAutoBackupTask* object) {
  MGR_LOG(CLog::kInfo, L"CExternDeviceItem::CommitTask", L"外设备份任务完成, %d, %s", task.TASK_STATE, task.FILE_NAME);
  const int key = ExternTaskKey(task);
  ForgetRunning(key, object);
  // These tasks are not counted: PauseDirItem has already put a copy back in the queue, and
  // CancelDirItem has reset the counters.
  if (task.TASK_STATE == BACKUP_TASK_PAUSED || task.TASK_STATE == BACKUP_TASK_CANCELLED) return false;
  AddBytes(task);
  PostItemEvent(EXTERN_PROGRESS, Percent());
  if (task.TASK_STATE == BACKUP_TASK_DONE) {
    ++m_nDoneCount;
    StoreRemoteItem(task);
    if (task.TASK_TYPE == BACKUP_TASK_UPLOAD) PostItemEvent(EXTERN_FILE_DONE, 0, key);
  } else if (task.TASK_STATE == BACKUP_TASK_FAILED) {
    ++m_nDoneCount;
    m_mapFailed[key] = task;
  }
  if (m_nDoneCount >= m_nTaskCount) EndRun();
  return true;
}

void CExternDeviceItem::EndRun() {
  // The failed map decides the final state, so a failure must be entered there before this call.
  m_nState = m_mapFailed.empty() ? EXTERN_ITEM_DONE : EXTERN_ITEM_FAILURES;
  MGR_LOG(CLog::kInfo, L"CExternDeviceItem::CommitTask", L"外设备份任务全部完成, %d, %s", m_nState, m_strDeviceName);
  if (m_host != nullptr) m_strEndTime = m_host->NowText();
  PostItemEvent(EXTERN_ENDED);
  // With failures the counters must survive: if one of 3 tasks failed, the done count is 3, a
  // resume lowers it to 2, and the retried task brings it to 3 again.
  if (m_nState != EXTERN_ITEM_DONE) return;
  ClearTasks();
  if (m_host != nullptr) m_host->DeleteDeviceCache(m_strSN);
  ReleaseDevice(L"CExternDeviceItem::CommitTask", L"CommitTask FreeDevice! %s");
}

void CExternDeviceItem::ReleaseDevice(const wchar_t* function, const wchar_t* text) {
  // A record is handed back just for a removed device. Clearing the pointer afterwards prevents it
  // from being handed back twice.
  if (m_bRemoved != 1 || m_pDevice == nullptr) return;
  MGR_LOG(CLog::kInfo, function, text, m_strSN);
  if (m_host != nullptr) m_host->FreeDevice(m_pDevice);
  m_pDevice = nullptr;
}

void CExternDeviceItem::StoreRemoteItem(const tagBackupTask& task) {
  CBackupDB* db = m_host != nullptr ? m_host->Database() : nullptr;
  // FILE_ID is the key of the row, so a task without one can't be stored.
  if (db == nullptr || task.FILE_ID.empty()) return;
  tagEDRemoteInfo row;
  row.REMOTE_ID = task.FILE_ID;
  row.REMOTE_PARENTID = task.PARENT_ID;
  row.REMOTE_NAME = task.FILE_NAME;
  row.REMOTE_PATH = task.REMOTE_PATH;
  row.MD5 = task.MD5;
  row.REMOTE_FILEVERSION = task.FILE_VERSION;
  row.REMOTE_ETAG = task.FILE_ETAG;
  row.MODIFYTIME = task.MODIFYTIME;
  row.REMOTE_TYPE = task.TASK_TYPE == BACKUP_TASK_DIR ? L"D" : L"F";
  row.CATALOG_NUM = task.CatalogLevel;
  row.REMOTE_SIZE = task.TOTAL_SIZE;
  row.TOMBSTONED = L"0";
  if (db->IsEDRemoteExist(row.REMOTE_ID) > 0) {
    db->UpdateEDRemoteTable(row);
  } else {
    db->InsertEDRemoteTable(row);
  }
}
