#include "Transport/FTLPool/CTaskJob.h"

#include <mutex>

#include "Transport/TransportTask/CTransportTask.h"

int TakeRunOutcome(CTransportTask& task) {
  std::lock_guard<std::mutex> hold(task.ElementLock);
  TaskElementRecord& element = task.Element;
  if (task.Succeeded && !task.Paused && !task.Cancelled) {
    element.State = TASK_STATE_DONE;
  } else if (task.Paused) {
    element.State = TASK_STATE_PAUSED;
  } else if (task.Cancelled) {
    element.State = TASK_STATE_DELETED;
  } else {
    ++element.TryTimes;
    element.State = element.TryTimes > task.MaxTrytimes ? TASK_STATE_FAILED : TASK_STATE_FAILED_RETRY;
  }
  return element.State;
}

CTaskJob::CTaskJob(CTransportTask* task, plat::Clock& clock) : task_(task), clock_(clock) {}

CTaskJob::~CTaskJob() { delete task_; }

void CTaskJob::SetNumber(int number) {
  CFJobBase::SetNumber(number);
  task_->JobIndex = number;
}

void CTaskJob::Execute() {
  while (RunOnce() == TASK_STATE_FAILED_RETRY) {
    task_->SaveProgress(1);
    if (!stop_.IsSet()) clock_.Wait(stop_, kRetryWaitMs);
  }
  task_->CommitTaskElement();
}

// Once stopping, polls still pause between rounds so that a task slow to notice the stop
// does not spin. The end of the transfer cuts a wait short: a small file is not held for
// a whole poll after its last byte.
int CTaskJob::RunOnce() {
  CTransportTask& task = *task_;
  task.InitRunState();
  if (!task.PrepareRun()) {
    const int state = task.Succeeded ? TASK_STATE_DONE : TASK_STATE_FAILED;
    task.SetElementState(state);
    return state;
  }
  task.Run();
  // A transfer that just started has nothing to report yet: the first poll comes at its
  // end or after a poll's wait, whichever is sooner.
  if (!task.Finished && task.PendingTransferEnd() != nullptr) WaitForPoll(stop_.IsSet());
  while (!task.Finished) {
    const bool stopping = stop_.IsSet();
    task.QueryProcess();
    if (task.Finished) break;
    WaitForPoll(stopping);
  }
  return TakeRunOutcome(task);
}

void CTaskJob::WaitForPoll(bool stopping) {
  if (stopping) {
    clock_.Sleep(kPollMs);
  } else if (plat::Event* end = task_->PendingTransferEnd()) {
    clock_.WaitAny({&stop_, end}, kPollMs);
  } else {
    clock_.Wait(stop_, kPollMs);
  }
}

void CTaskJob::RequestStop() {
  task_->Pause();
  stop_.Set();
}

void CTaskJob::Abandon() {
  task_->Pause();
  task_->SetElementState(TASK_STATE_PAUSED);
  task_->CommitTaskElement();
}

CTransportTask* CTaskJob::ReleaseTask() {
  CTransportTask* task = task_;
  task_ = nullptr;
  return task;
}
