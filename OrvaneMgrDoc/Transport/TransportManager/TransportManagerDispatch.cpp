#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportTask/CTransportTask.h"

namespace {

constexpr const wchar_t* kExecute = L"CTransportManager::ExecuteTaskItem";
// The dispatch thread's pause after a pop that gave nothing (the queue holds only items that
// do not wait), and how often a folder task's end is looked at when no transfer of it
// signals: soon enough that the next element starts without a delay anyone notices, seldom
// enough that the waiting thread costs nothing.
constexpr plat::DWORD kTickMs = 16;

// The state of a folder task's element once its run ended.
int RunOutcome(CTransportTask& task) {
  if (task.Succeeded && !task.Paused && !task.Cancelled) return TASK_STATE_DONE;
  if (task.Paused) return TASK_STATE_PAUSED;
  if (task.Cancelled) return TASK_STATE_DELETED;
  std::lock_guard<std::mutex> hold(task.ElementLock);
  return ++task.Element.TryTimes <= task.MaxTrytimes ? TASK_STATE_FAILED_RETRY : TASK_STATE_FAILED;
}

}  // namespace

void CTransportManager::TaskDispatchHandleProc() {
  while (!Exiting()) {
    QueuedTaskItem queued;
    if (seams_.popQueuedItem && seams_.popQueuedItem(queued))
      ExecuteTaskItem(queued);
    else
      clock_.Wait(exit_, kTickMs);
  }
  TMGR_LOG(CLog::kInfo, L"CTransportManager::TaskDispatchHandleProc", L"程序关闭，退出任务调度线程!");
}

bool CTransportManager::ExecuteTaskItem(const QueuedTaskItem& queued) {
  const int id = queued.Item.TaskItemId;
  if (!AwaitStoppedRun(id)) return true;
  auto item = std::make_shared<CTransportItem>(*this);
  // Filled before it can be found: a pause takes its elements back from the table's entry.
  item->InitFromQueuedItem(queued);
  {
    std::lock_guard<std::mutex> hold(runningLock_);
    running_[id] = item;
  }
  TMGR_LOG(CLog::kInfo, kExecute, L"任务项%d开始执行!", id);
  ApplyHandOverCommand(id);
  for (;;) {
    const int state = item->State();
    if (!IsRunningItem(id) || state == TASK_STATE_PAUSED || state == TASK_STATE_DELETED || Exiting()) {
      TMGR_LOG(CLog::kInfo, kExecute, L"任务项暂停或取消，退出任务循环!");
      return true;
    }
    TaskElementRecord element;
    if (!item->PopElement(element)) return true;
    RunElement(item, element);
  }
}

void CTransportManager::RunElement(const std::shared_ptr<CTransportItem>& item, const TaskElementRecord& element) {
  std::unique_ptr<CTransportTask> task = seams_.makeTask ? seams_.makeTask(element) : nullptr;
  if (!task) {
    TMGR_LOG(CLog::kError, kExecute, L"任务项执行时创建CTransportTask对象失败! TaskItemId:%d，Index:%d",
             element.TaskItemId, element.TaskIndex);
    return;
  }
  task->Init(element, item);
  if (!IsFileKind(task->Kind)) {
    ExecuteDirTask(std::move(task));
    return;
  }
  CTransportTask* raw = task.get();
  item->AddRunningTask(element.TaskIndex, raw);
  if (!seams_.submitTask || !seams_.submitTask(task)) {
    // Never run: the element fails and its item counts it back, as after a run.
    raw->SetElementState(TASK_STATE_FAILED);
    raw->CommitTaskElement();
    return;
  }
  HoldForPoolBacklog();
}

// Looks again each time the pool's backlog runs low, and at least every step: the backlog is
// refilled in one go rather than after every job taken.
void CTransportManager::HoldForPoolBacklog() {
  plat::Event* low = seams_.poolBacklogLow ? seams_.poolBacklogLow() : nullptr;
  while (seams_.poolWaitingJobs && seams_.poolWaitingJobs() >= kPoolBacklog) {
    const plat::DWORD woke =
        low != nullptr ? clock_.WaitAny({&exit_, low}, kBacklogStepMs) : clock_.WaitAny({&exit_}, kBacklogStepMs);
    if (woke == plat::WAIT_OBJECT_0) return;
  }
}

void CTransportManager::ExecuteDirTask(std::unique_ptr<CTransportTask> task) {
  if (!task) return;
  for (;;) {
    task->InitRunState();
    int state = TASK_STATE_FAILED;
    if (task->PrepareRun()) {
      task->Run();
      while (!task->Finished) {
        if (Exiting()) task->Cancel();
        plat::Event* end = task->PendingTransferEnd();
        if (end != nullptr) {
          clock_.WaitAny({end}, kTickMs);
        } else {
          clock_.Sleep(kTickMs);
        }
      }
      state = RunOutcome(*task);
    } else if (task->Succeeded) {
      state = TASK_STATE_DONE;
    }
    task->SetElementState(state);
    if (state != TASK_STATE_FAILED_RETRY) break;
    task->SaveProgress(1);
    if (clock_.Wait(exit_, kDirRetryDelayMs)) break;
  }
  task->CommitTaskElement();
}
