#include "Cache/Manager/CCacheUtils.h"

#include "Cache/Manager/CTaskItem.h"

CCacheUtils::CCacheUtils(ICatalogEditService& service, CUpDownloadSetter* transferSetter, plat::Clock& clock)
    : service_(service), transferSetter_(transferSetter), clock_(clock) {}

CCacheUtils::~CCacheUtils() { Stop(kStopWaitMs); }

bool CCacheUtils::Start() {
  return worker_.Start([this](plat::StopSignal& stop) { Run(stop); });
}

bool CCacheUtils::Stop(plat::DWORD ms) {
  worker_.RequestStop();
  const bool ended = worker_.Join(ms);
  plat::CritGuard guard(queueLock_);
  queue_.clear();
  return ended;
}

void CCacheUtils::PushTask(CTaskItem* task) {
  task->SetDoneSignal(doneSignal_);
  {
    plat::CritGuard guard(queueLock_);
    queue_.push_back(task);
  }
  pushed_.Set();
}

CTaskItem* CCacheUtils::PopTask() {
  plat::CritGuard guard(queueLock_);
  if (queue_.empty()) return nullptr;
  CTaskItem* task = queue_.front();
  queue_.pop_front();
  task->MarkIssued();  // under the lock, so that an owner that stopped the worker sees it
  return task;
}

void CCacheUtils::ProcessOne() {
  CTaskItem* task = PopTask();
  if (task == nullptr) return;
  // Asked first: once its call is issued the task may be destroyed by the result step.
  const bool discard = task->NoResultWanted();
  task->Execute(service_);
  if (discard) delete task;
}

void CCacheUtils::Run(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    ProcessOne();
    bool empty;
    {
      plat::CritGuard guard(queueLock_);
      empty = queue_.empty();
    }
    if (empty) clock_.WaitAny({&pushed_, &stop.StopEvent()}, plat::INFINITE);
  }
}
