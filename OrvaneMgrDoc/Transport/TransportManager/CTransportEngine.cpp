/*
 * Ties the manager to its dispatch queue, the worker pool and the service through a set of
 * callbacks. The constructor fills them, moves them into the manager and then builds the queue
 * over that manager, so the two refer to each other. Stop and the destructor take them apart in a
 * fixed order, because each may still call the other while it ends.
 */
#include "Transport/TransportManager/CTransportEngine.h"

#include "Transfer/ITransferService.h"
#include "Transport/FTLPool/FTLPool.h"
#include "Transport/Records/FailTexts.h"
#include "Transport/TaskDispatch/CTaskDispatch.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/TransportTaskFactory.h"
#include "Transport/TransportTask/CTransportTask.h"

CTransportEngine::CTransportEngine(TransportManagerSeams seams, FTLPool& pool, ITransferService& service,
                                   plat::Clock& clock)
    : pool_(pool), service_(service) {
  // Has to come before the move: the manager keeps its own seams, and later changes to this
  // parameter would not reach it.
  FillSeams(seams);
  manager_ = std::make_unique<CTransportManager>(std::move(seams), clock);
  queue_ = std::make_unique<CTaskDispatch>(*manager_);
}

// The manager goes first: its own stop still wakes the queue.
CTransportEngine::~CTransportEngine() {
  Stop();
  // Members are destroyed in reverse order, which would take queue_ first; the explicit reset
  // turns that round.
  manager_.reset();
}

// The seams reach the queue only once it exists: the manager calls none before its Init.
void CTransportEngine::FillSeams(TransportManagerSeams& seams) {
  seams.popQueuedItem = [this](QueuedTaskItem& item) { return queue_ && queue_->TaskItem_wait_and_pop(item); };
  seams.wakeQueue = [this] {
    if (queue_) queue_->Stop();
  };
  seams.addTaskItem = [this](const QueuedTaskItem& item) { return queue_ && queue_->AddTaskItem(item); };
  seams.addPauseTaskItem = [this](const QueuedTaskItem& item) { return queue_ && queue_->AddPauseTaskItem(item); };
  seams.queuedItemCount = [this] { return queue_ ? static_cast<int>(queue_->WaitingCount()) : 0; };
  seams.queuedWaitingBytes = [this] { return queue_ ? queue_->WaitingBytes() : 0; };
  seams.pauseTaskItem = [this](int id, bool all) { return queue_ && queue_->PauseTaskItem(id, all); };
  seams.resumeTaskItem = [this](int id, bool all) { return queue_ && queue_->ResumeTaskItem(id, all); };
  seams.findAndDelTaskItem = [this](int id) { return queue_ && queue_->FindAndDelTaskItem(id); };
  seams.findAndDelPauseTaskItem = [this](int id) { return queue_ && queue_->FindAndDelPauseTaskItemMap(id); };
  seams.findAndDelTaskElementOfTaskItem = [this](int id, int index) {
    return queue_ && queue_->FindAndDelTaskElementOfTaskItem(id, index);
  };
  seams.findAndDelTaskElementOfPauseTaskItem = [this](int id, int index) {
    return queue_ && queue_->FindAndDelTaskElementOfPauseTaskItem(id, index);
  };
  seams.makeTask = [this](const TaskElementRecord& element) {
    return MakeTransportTask(element, *manager_, service_);
  };
  seams.submitTask = [this](std::unique_ptr<CTransportTask>& task) {
    // The pointer is passed by reference so that a refusal leaves the task with the caller.
    // Ownership is given up only after the pool has accepted it.
    if (!pool_.AddTask(task.get())) return false;
    task.release();  // the pool's now
    return true;
  };
  seams.poolBacklogLow = [this] { return &pool_.Pool().BacklogLow(); };
  seams.serviceAnswers = [this] {
    tagSyncUploadTaskInfoPara para;
    para.account = service_.CurrentAccount();
    std::vector<tagUploadTaskInfo> tasks;
    // Only the kind of result matters: the listed tasks are discarded, and an error that still
    // counts as an answer gives true.
    return !IsNoAnswer(service_.GetUploadTaskInfoN(para, tasks, nullptr));
  };
  seams.poolWaitingJobs = [this] {
    int running = 0;
    int waiting = 0;
    pool_.GetTaskCount(running, waiting);
    return waiting;
  };
}

// The records of the pool's stopped tasks are released last, once those tasks have ended.
bool CTransportEngine::Stop(plat::DWORD ms) {
  // Each result goes into a local so that a part that times out does not keep the later ones from
  // being stopped. The manager's Stop is the left operand below for the same reason.
  const bool threads = manager_->StopThreads(ms);
  queue_->Stop();
  const bool pool = pool_.Stop(ms);
  return manager_->Stop(ms) && pool && threads;
}
