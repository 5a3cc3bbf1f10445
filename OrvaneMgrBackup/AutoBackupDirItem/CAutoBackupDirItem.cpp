/*
 * Keeps the tasks, byte totals and state of one folder. Records enter through AddTask, leave
 * through PopTask, are registered as running objects by AddRunTask, and end in CommitTask.
 * CommitTask closes the batch through EndBatch once as many tasks have ended as were added. The
 * waiting and running maps share the key made by TaskKey, while record IDs tell an older task from
 * a newer one under the same key. Counters describe the present batch, survive a pause and are
 * cleared by ResetCounts.
 */
#include "AutoBackupDirItem/CAutoBackupDirItem.h"

#include <utility>

#include "AutoBackupTask/CAutoBackupTask.h"
#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "Records/IBackupProcessor.h"
#include "Services/BackupPaths.h"
#include "Services/BackupRows.h"
#include "Services/COrvaneMgrBackupApp.h"

CAutoBackupDirItem::CAutoBackupDirItem(COrvaneMgrBackupApp& app, IBackupProcessor* processor)
    : m_app(app), m_processor(processor) {}

void CAutoBackupDirItem::SetDirInfo(const tagBackupDirInfo& dir) {
  m_nState = dir.BACKUP_STATE;
  m_strRemoteId = dir.REMOTE_ID;
  m_strParentId = dir.PARENT_ID;
  m_strLocalPath = dir.LOCAL_PATH;
  m_strDirName = GetFileNameFromPath(dir.LOCAL_PATH);
  m_strBackupTime = dir.BACKUP_TIME;
}

// The part common to the notices; percent and remaining count are left to the caller, since not
// every notice carries both.
std::unique_ptr<tagBackupDirNotify> CAutoBackupDirItem::NewNotice() const {
  auto notice = std::make_unique<tagBackupDirNotify>();
  notice->strDirName = m_strDirName;
  notice->strLocalPath = m_strLocalPath;
  notice->nShowState = ConvertDirState(m_nState);
  notice->strBackupTime = m_strBackupTime;
  return notice;
}

// Truncates: 199 of 200 bytes give 99. A batch without bytes gives 0 instead of dividing by zero.
int CAutoBackupDirItem::Percent() const {
  return m_nTotalSize <= 0 ? 0
                           : static_cast<int>(static_cast<std::uint64_t>(m_nCompletedSize) * 100 /
                                              static_cast<std::uint64_t>(m_nTotalSize));
}

int CAutoBackupDirItem::RemainCount() const { return std::max(0, m_nFileTaskCount - m_nFileDoneCount); }

void CAutoBackupDirItem::PostProgress(std::unique_ptr<tagBackupDirNotify> notice) {
  m_app.PostMsgToWnd(WM_BACKUP_DIR_PROGRESS, 0, std::move(notice));
}

// A step that would pass the total is dropped whole, not cut: at 90 of 100, a step of 20 leaves
// 90. So steps alone cannot lift Percent above 100.
void CAutoBackupDirItem::StepCompleted(std::int64_t bytes) {
  if (m_nCompletedSize + bytes <= m_nTotalSize) m_nCompletedSize += bytes;
}

bool CAutoBackupDirItem::AddTask(tagBackupTask record) {
  std::wstring key = TaskKey(record);
  auto running = m_mapRunTask.find(key);
  // Only the same record ID counts as the same work. With record 7 running, a record 9 for the
  // same key is filed as waiting beside it.
  if (running != m_mapRunTask.end() && running->second->CopyTask().ID == record.ID) return true;
  const auto [waiting, filed] = m_mapWaitTask.try_emplace(std::move(key), std::move(record));
  // A duplicate must not be counted: it would bring no commit of its own, so m_nDoneCount could
  // not reach m_nTaskCount and the batch would not end.
  if (!filed) return true;
  const tagBackupTask& task = waiting->second;
  m_nTotalSize += task.TOTAL_SIZE;
  // A task partly transferred earlier brings its finished bytes along, so progress starts from
  // there.
  m_nCompletedSize += task.COMPLETED_SIZE;
  ++m_nTaskCount;
  // Folder tasks count towards the batch's end but not towards the file numbers shown.
  if (task.TASK_TYPE != BACKUP_TASK_DIR) ++m_nFileTaskCount;
  // While paused, only real partial progress is posted; a batch at nothing or at its full size is
  // left out.
  if (m_nState == DIR_STATE_PAUSED && m_nTotalSize != 0 && m_nCompletedSize != 0 && m_nTotalSize != m_nCompletedSize) {
    auto notice = NewNotice();
    notice->nPercent = Percent();
    PostProgress(std::move(notice));
  }
  return true;
}

// The counters stay as they are: the task belongs to the batch until CommitTask counts its end.
bool CAutoBackupDirItem::PopTask(tagBackupTask& task) {
  if (m_mapWaitTask.empty()) return false;
  task = std::move(m_mapWaitTask.begin()->second);
  m_mapWaitTask.erase(m_mapWaitTask.begin());
  return true;
}

void CAutoBackupDirItem::AddRunTask(CAutoBackupTask* task) {
  const tagBackupTask record = task->CopyTask();
  m_mapRunTask.emplace(TaskKey(record), task);
}

// The pointer is only compared, not followed, so a newer task registered under the same key is
// kept.
void CAutoBackupDirItem::ForgetRunTask(const std::wstring& key, const void* task) {
  auto it = m_mapRunTask.find(key);
  if (it != m_mapRunTask.end() && it->second == task) m_mapRunTask.erase(it);
}

// AddTask has already counted this task; counting it again would keep the batch from ending.
bool CAutoBackupDirItem::PushBackTask(const tagBackupTask& task) {
  m_mapWaitTask[TaskKey(task)] = task;
  return true;
}

bool CAutoBackupDirItem::UpdateTask(const tagBackupTask& task) {
  // Bytes are counted in every state, so a step that arrives after a pause is not lost from the
  // percentage.
  StepCompleted(task.StepBytes);
  if (m_nState != DIR_STATE_BACKING_UP) return true;
  auto notice = NewNotice();
  notice->nPercent = Percent();
  notice->nRemainCount = RemainCount();
  PostProgress(std::move(notice));
  return true;
}

bool CAutoBackupDirItem::CommitTask(const tagBackupTask& task) {
  MGR_LOG(CLog::kInfo, L"CAutoBackupDirItem::CommitTask", L"备份任务完成, %d, %s", task.TASK_STATE, task.FILE_NAME);
  StepCompleted(task.StepBytes);
  const std::wstring key = TaskKey(task);
  m_mapRunTask.erase(key);
  // A pause that came after the data arrived put the record back: the task is over all the same.
  auto waiting = m_mapWaitTask.find(key);
  // The ID check keeps a newer record that a scan filed under the same key.
  if (waiting != m_mapWaitTask.end() && waiting->second.ID == task.ID) m_mapWaitTask.erase(waiting);
  ++m_nDoneCount;
  // What the task's end changes in the store goes in one transaction: its record, a done
  // task's local and cloud rows, and at a batch's end the folder's state and the removal of
  // its done tasks.
  CBackupDB* db = m_app.Database();
  // Remembers whether the transaction really opened. The writes below are made either way, but
  // Commit is called only for one that did.
  const bool framed = db != nullptr && db->Begin(true);
  if (db != nullptr) db->UpdateTaskTable(task);
  if (task.TASK_STATE != BACKUP_TASK_DONE) {
    // emplace keeps the first error recorded for a key.
    m_mapFailTask.emplace(key, task.FAIL_DESCRIPTION);
  } else if (db != nullptr) {
    WriteRows(*db, task);
  }
  if (task.TASK_TYPE != BACKUP_TASK_DIR) ++m_nFileDoneCount;
  auto notice = NewNotice();
  // Must be read before EndBatch, which zeroes the sizes: the last notice of a batch would
  // otherwise show 0 percent.
  notice->nPercent = Percent();
  if (m_nDoneCount >= m_nTaskCount) EndBatch(*notice, task);
  if (framed) db->Commit();
  // State, time and remaining count are read after EndBatch, because it may just have changed
  // them.
  notice->nRemainCount = RemainCount();
  notice->strBackupTime = m_strBackupTime;
  notice->nShowState = ConvertDirState(m_nState);
  PostProgress(std::move(notice));
  return true;
}

void CAutoBackupDirItem::WriteRows(CBackupDB& store, const tagBackupTask& task) {
  tagBackupLocalInfo local;
  local.LOCAL_RELPATH = task.LOCAL_PATH;
  local.LOCAL_NAME = task.FILE_NAME;
  // A local row is updated when found but not created here; without one, only the cloud row is
  // written.
  if (store.SelectLocalByPathAndName(local)) {
    local.FILE_ID = task.FILE_ID;
    local.LOCAL_PARENTID = task.PARENT_ID;
    local.LOCAL_ETAG = task.FILE_ETAG;
    local.LOCAL_FILEVERSION = task.FILE_VERSION;
    local.MD5 = task.MD5;
    local.CATALOG_NUM = task.CatalogLevel;
    local.BACKUPSTATE = 2;
    store.UpdateLocalTable(local);
  }
  tagBackupRemoteInfo remote;
  remote.REMOTE_NAME = task.FILE_NAME;
  remote.REMOTE_PATH = task.REMOTE_PATH;
  const bool stored = store.SelectRemoteByNameAndPath(remote);
  // The task's values are set after the lookup, so they win over whatever it put in the record.
  remote.REMOTE_ID = task.FILE_ID;
  remote.REMOTE_PARENTID = task.PARENT_ID;
  remote.REMOTE_NAME = task.FILE_NAME;
  remote.REMOTE_TYPE = task.TASK_TYPE == BACKUP_TASK_DIR ? L"D" : L"F";
  remote.REMOTE_SIZE = task.TOTAL_SIZE;
  remote.REMOTE_PATH = task.REMOTE_PATH;
  remote.REMOTE_ETAG = task.FILE_ETAG;
  remote.REMOTE_FILEVERSION = task.FILE_VERSION;
  remote.CATALOG_NUM = task.CatalogLevel;
  remote.MD5 = task.MD5;
  remote.TOMBSTONED = L"0";
  if (stored) {
    store.UpdateRemoteTableByPathAndName(remote);
  } else if (!store.InsertRemoteTable(remote)) {
    store.UpdateRemoteTable(remote);  // the id is known under another place already
  }
}

// Every task added since the last end is committed: the folder is done, with or without
// failures.
void CAutoBackupDirItem::EndBatch(tagBackupDirNotify& notice, const tagBackupTask& task) {
  // Failures noted through AddFailTask count here too, even when every committed task was done.
  m_nState = m_mapFailTask.empty() ? DIR_STATE_DONE : DIR_STATE_FAILURES;
  for (const auto& [path, error] : m_mapFailTask)
    notice.listFailItem.push_back({GetFileNameFromPath(path), path, error});
  MGR_LOG(CLog::kInfo, L"CAutoBackupDirItem::CommitTask", L"备份任务全部完成, %d, %s", m_nState, m_strDirName);
  m_strBackupTime = m_app.NowText();
  if (CBackupDB* db = m_app.Database()) {
    db->UpdateBackupStateAndTime(task.BACKUP_DIR, m_nState, m_strBackupTime);
    db->DeleteFinishTaskByBackupDir(m_strLocalPath);
  }
  // Comes last because it empties the failure map read above.
  ResetCounts();
}

// Leaves the waiting and running maps alone; a caller that drops the tasks must clear those
// itself.
void CAutoBackupDirItem::ResetCounts() {
  m_nTaskCount = m_nDoneCount = m_nFileTaskCount = m_nFileDoneCount = 0;
  m_nCompletedSize = m_nTotalSize = 0;
  m_mapFailTask.clear();
}

// Does not raise m_nDoneCount: it marks the batch as failed without ending a task. An empty path
// or error is refused.
bool CAutoBackupDirItem::AddFailTask(const std::wstring& path, const std::wstring& error) {
  if (path.empty() || error.empty()) return false;
  m_mapFailTask.emplace(path, error);
  return true;
}

// Posts no notice. The state changes in memory even without a store, and only the done state
// renews m_strBackupTime.
void CAutoBackupDirItem::SetDirState(int state) {
  m_nState = state;
  CBackupDB* db = m_app.Database();
  if (db == nullptr) return;
  if (state == DIR_STATE_DONE) {
    m_strBackupTime = m_app.NowText();
    db->UpdateBackupStateAndTime(m_strLocalPath, state, m_strBackupTime);
  } else {
    db->UpdateBackupStateAndTime(m_strLocalPath, state, L"");
  }
}

bool CAutoBackupDirItem::PauseBackupDir() {
  if (m_nState == DIR_STATE_PAUSED) return true;
  m_nState = DIR_STATE_PAUSED;
  if (CBackupDB* db = m_app.Database()) db->UpdateBackupStateAndTime(m_strLocalPath, DIR_STATE_PAUSED, L"");
  for (const auto& [key, task] : m_mapRunTask) {
    // Copied before Pause, so the record put back does not depend on what pausing does to the
    // task.
    const tagBackupTask record = task->CopyTask();
    task->Pause();
    PushBackTask(record);
    MGR_LOG(CLog::kInfo, L"CAutoBackupDirItem::PauseBackupDir", L"暂停时将正在运行任务放回任务表! [ %s%s ]",
            record.LOCAL_PATH, record.FILE_NAME);
  }
  // Emptied after the loop, which still walks the map. The counters stay, so the batch goes on
  // after a resume.
  m_mapRunTask.clear();
  return true;
}

bool CAutoBackupDirItem::CancelBackupDir() {
  m_nState = DIR_STATE_CANCELLING;
  if (CBackupDB* db = m_app.Database()) db->UpdateBackupStateAndTime(m_strLocalPath, DIR_STATE_CANCELLING, L"");
  for (const auto& [key, task] : m_mapRunTask) task->Cancel();
  m_mapRunTask.clear();
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = m_strLocalPath;
  dir.REMOTE_ID = m_strRemoteId;
  dir.PARENT_ID = m_strParentId;
  DeleteBackupDirRecords(m_app.Database(), dir);
  return true;
}

void CAutoBackupDirItem::QueueRescan() {
  if (m_processor == nullptr) return;
  AutoBackupStartEvent event;
  event.nStartType = 4;
  event.vecBackupDir.push_back(m_strLocalPath);
  // The event is queued before the signal, so that whoever the signal wakes finds the folder.
  m_processor->AddBackupStartEvent(event);
  m_processor->SetDequeEvent();
}

bool CAutoBackupDirItem::ResumeBackupDir(int& state) {
  if (m_nState == DIR_STATE_PAUSED) {
    // With nothing left waiting the folder is done at once; otherwise the scheduler is signalled.
    // States other than paused and done with failures are only reported back.
    if (m_mapWaitTask.empty()) {
      SetDirState(DIR_STATE_DONE);
    } else {
      SetDirState(DIR_STATE_BACKING_UP);
      if (m_processor != nullptr) m_processor->SignalTaskEvent();
    }
    QueueRescan();  // what changed while paused was not tracked
  } else if (m_nState == DIR_STATE_FAILURES) {
    QueueRescan();
    // Set in memory only; the stored state stays as it was.
    m_nState = DIR_STATE_CLOUD_SCAN;
  }
  state = m_nState;
  return true;
}

bool CAutoBackupDirItem::ChangeBackupDir(const std::wstring& remoteId, const std::wstring& parentId) {
  SetDirState(DIR_STATE_DONE);
  for (const auto& [key, task] : m_mapRunTask) task->Cancel();
  m_mapRunTask.clear();
  CBackupDB* db = m_app.Database();
  int count = 0;
  // The cloud rows go only when at most one mapping uses the old cloud folder. A count of 2 means
  // another binding still needs them.
  if (db != nullptr && db->CountDirMapByRemoteId(m_strRemoteId, count) && count <= 1) {
    tagBackupRemoteInfo folder;
    folder.REMOTE_ID = m_strRemoteId;
    folder.REMOTE_PATH = L"\\" + m_strParentId + L"\\";
    folder.REMOTE_NAME = m_strDirName;
    db->DeleteRemoteTableByPathLike(folder);
    db->DeleteRemoteTable(folder);
  }
  if (db != nullptr) db->DeleteTaskByPathLike(m_strLocalPath);
  // Replaced only after the deletions above, which need the old ids.
  m_strRemoteId = remoteId;
  m_strParentId = parentId;
  // Counters and waiting tasks are dropped together, so the next batch starts from zero.
  ResetCounts();
  m_mapWaitTask.clear();
  return true;
}
