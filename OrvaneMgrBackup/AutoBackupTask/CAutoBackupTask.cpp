/*
 * Holds what the kinds of backup task share: the record with its lock, the control flags, the
 * speed sampling and the end of a transfer. The driver calls InitRunState, the derived class does
 * the work and ends it through the flags, and DecideOutcome turns those flags into the record's
 * state. Pause and Cancel only raise flags, so a run notices them where it tests m_bStop or where
 * the outcome is decided.
 */
#include "AutoBackupTask/CAutoBackupTask.h"

#include "Log/Log.h"
#include "Records/IBackupProcessor.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Transfer/ITransferService.h"
#include "Transfer/TmgrConfig.h"
#include "plat/Format.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr std::uint64_t kSampleMs = 2000;

}  // namespace

// Units run from large to small and the first that fits wins: 1536 gives "1.50KB/S". Rounding
// comes after the choice, so 1048575 shows as "1024.00KB/S" and not as 1.00MB/S.
std::wstring SpeedText(double speed) {
  if (speed < 1) return L"0B/S";
  const std::pair<double, const wchar_t*> units[] = {
      {1073741824.0, L"GB/S"}, {1048576.0, L"MB/S"}, {1024.0, L"KB/S"}, {1.0, L"B/S"}};
  for (const auto& [scale, unit] : units) {
    if (speed >= scale) return plat::Format(L"%.2f", speed / scale) + unit;
  }
  return L"0B/S";
}

CAutoBackupTask::CAutoBackupTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor, const tagBackupTask& task)
    : m_app(app), m_processor(processor), m_task(task), m_nMaxTryTimes(ReadTmgrInt(L"MaxTrytimes", 0)) {}

CAutoBackupTask::~CAutoBackupTask() {
  if (m_processor != nullptr) m_processor->ForgetRunTask(m_task.BACKUP_DIR, TaskKey(m_task), this);
  RetireTransfer();
}

// Clearing the pointer at the end makes a second call return at once, so the destructor may follow
// an earlier retirement.
void CAutoBackupTask::RetireTransfer() {
  if (m_pTaskInfo == nullptr) return;
  m_pTaskInfo->Stop();
  if (m_processor == nullptr || !m_processor->DeleteTaskInfo(m_pTaskInfo)) {
    // Nobody to wait for the service: the record stays the service library's until it ends.
    if (m_pTaskInfo != nullptr && m_pTaskInfo->WaitFinished(0)) delete m_pTaskInfo;
  }
  m_pTaskInfo = nullptr;
}

// The reason is set before m_bStop, here and in Pause, so a wait that gives up on m_bStop already
// finds which of the two was asked for.
bool CAutoBackupTask::Cancel() {
  m_bCancelled = true;
  m_bStop = true;
  return true;
}

bool CAutoBackupTask::Pause() {
  m_bPaused = true;
  m_bStop = true;
  return true;
}

void CAutoBackupTask::InitRunState() {
  const tagBackupTask task = CopyTask();
  MGR_LOG(CLog::kInfo, L"CAutoBackupTask::InitRunState", L"备份任务开始运行，TaskType:[%d], FilePath:[%s]",
          task.TASK_TYPE, task.LOCAL_PATH + task.FILE_NAME);
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.TASK_STATE = BACKUP_TASK_RUNNING;
    m_task.BEGIN_TIME = m_app.Clock().UnixTime();
    m_task.StepBytes = 0;
  }
  m_dSpeed = 0;
  m_tSampleTime = m_app.Clock().TickCount64();
  m_nSampleBytes = 0;
  m_strSpeed = L"0B/S";
}

void CAutoBackupTask::FormatSpeed() {
  const std::uint64_t now = m_app.Clock().TickCount64();
  // A short interval keeps counting instead of starting a new sample, and the divisor below is at
  // least 2000. For example, 5242880 bytes in 2500 ms are 2097152 a second, "2.00MB/S".
  if (now - m_tSampleTime < kSampleMs) return;
  m_dSpeed = static_cast<double>(m_nSampleBytes) * 1000.0 / static_cast<double>(now - m_tSampleTime);
  m_strSpeed = SpeedText(m_dSpeed);
  if (m_dSpeed < 1) m_dSpeed = 0;
  m_nSampleBytes = 0;
  m_tSampleTime = now;
}

int CAutoBackupTask::QueryUploadTaskInfo(std::vector<tagUploadTaskInfo>& list) {
  tagSyncUploadTaskInfoPara para;
  para.account = m_app.Account();
  tagLiteTaskInfo entry;
  {
    // The lock covers only the copying, so CopyTask on other threads does not wait for the service
    // call.
    std::lock_guard<std::mutex> hold(m_taskLock);
    entry.taskID = m_task.TASK_ID;
    entry.contentID = m_task.FILE_ID;
  }
  para.taskList.push_back(entry);
  para.bIgnoreEvent = true;
  return m_app.Transfer().GetUploadTaskInfoN(para, list, nullptr);
}

bool CAutoBackupTask::DeleteUploadTask() {
  const tagBackupTask task = CopyTask();
  if (task.TASK_ID.empty()) return false;
  // The callback ignores the service's answer; true means only that the request was made.
  m_app.Transfer().DelUploadTask(m_app.Account(), task.TASK_ID, task.FILE_NAME, L"", [](int&) {});
  return true;
}

plat::Event* CAutoBackupTask::PendingTransferEvent() const {
  if (m_pTaskInfo == nullptr || !m_pTaskInfo->m_hFinished || m_pTaskInfo->m_hFinished->IsSet()) return nullptr;
  return m_pTaskInfo->m_hFinished.get();
}

tagBackupTask CAutoBackupTask::CopyTask() const {
  std::lock_guard<std::mutex> hold(m_taskLock);
  return m_task;
}

// The lock is let go around UpdateProgress because an override may call CopyTask, which takes the
// same non-recursive mutex and would deadlock.
void CAutoBackupTask::ReportStep(std::int64_t bytes) {
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.StepBytes = bytes;
  }
  UpdateProgress(true);
  std::lock_guard<std::mutex> hold(m_taskLock);
  m_task.StepBytes = 0;
}

void CAutoBackupTask::SetTaskState(int state) {
  std::lock_guard<std::mutex> hold(m_taskLock);
  m_task.TASK_STATE = state;
}

bool CAutoBackupTask::CountFailedTry() {
  std::lock_guard<std::mutex> hold(m_taskLock);
  // With a limit of 3, failures one to three return false and the fourth returns true; with a
  // limit of 0 the first failure is already the last.
  return ++m_task.TryCount > m_nMaxTryTimes;
}

int CAutoBackupTask::DecideOutcome() {
  int state = BACKUP_TASK_DONE;
  // The order settles mixed flags: a cancel outranks success, success outranks a pause, and a
  // pause outranks a cancel when the data did not arrive.
  if (m_bSuccess && !m_bCancelled) {
    state = BACKUP_TASK_DONE;
  } else if (m_bPaused) {
    state = BACKUP_TASK_PAUSED;
  } else if (m_bCancelled) {
    state = BACKUP_TASK_CANCELLED;
  } else {
    state = CountFailedTry() ? BACKUP_TASK_FAILED : BACKUP_TASK_RETRY;
  }
  SetTaskState(state);
  return state;
}

bool CAutoBackupTask::BeginRun() {
  if (m_bPaused || m_bCancelled) {
    m_bFinished = true;
    return false;
  }
  m_bFinished = false;
  m_bSuccess = false;
  m_bStop = false;
  return true;
}

void CAutoBackupTask::Fail(const wchar_t* text) {
  if (text != nullptr) {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.FAIL_DESCRIPTION = text;
  }
  m_bSuccess = false;
  m_bFinished = true;
}

void CAutoBackupTask::FailForGood(const wchar_t* text) {
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    // DecideOutcome adds one more failure, which takes the count past the limit: with a limit of
    // 3, 3 becomes 4.
    m_task.TryCount = m_nMaxTryTimes;
  }
  Fail(text);
}
