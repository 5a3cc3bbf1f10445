// Pause and resume of task items, one or all, from the transfer window.
#include <atomic>

#include "Database/CUserDB.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"

namespace {

constexpr const wchar_t* kPause = L"CTransportManager::PauseTaskItem";
constexpr const wchar_t* kResume = L"CTransportManager::ResumeTaskItem";

}  // namespace

// Refused while a pause or resume of all items is in progress, so that a single command cannot mix
// with it. Otherwise the item is sought where it can be at that moment: in the dispatch queue,
// among the running items, then in the gap between the two. True means the command was handled,
// even if the item was not found.
bool CTransportManager::PauseTaskItem(const TaskItemRecord& item, bool all) {
  if (resumeAllEvent_.IsSet()) {
    TMGR_LOG(CLog::kInfo, kPause, L"暂停任务项时正在处理全部恢复任务项事件");
    return false;
  }
  if (pauseAllEvent_.IsSet()) {
    TMGR_LOG(CLog::kInfo, kPause, L"暂停任务项时正在处理上一次全部暂停任务项事件");
    return false;
  }
  if (all) return PauseAll();
  const int id = item.TaskItemId;
  std::lock_guard<std::recursive_mutex> command(commandLock_);
  TMGR_LOG(CLog::kInfo, kPause, L"暂停任务项：%d", id);
  // An item still being listed has no work queue to stop yet, so the request is only logged.
  if (item.State == TASK_STATE_ANALYSING) {
    TMGR_LOG(CLog::kInfo, kPause, L"暂停的任务项正在加载文件数据：%d", id);
  } else if (!seams_.pauseTaskItem || !seams_.pauseTaskItem(id, false)) {
    // Held across both lookups, so that the item cannot slip into running_ between the failed find
    // and the held command.
    std::lock_guard<std::mutex> hold(runningLock_);
    auto found = running_.find(id);
    if (found != running_.end()) {
      PauseRunningItem(found, false);
    } else if (HoldForHandOver(id, TASK_STATE_PAUSED)) {
      TMGR_LOG(CLog::kInfo, kPause, L"暂停正在开始执行的任务项：%d", id);
    } else {
      TMGR_LOG(CLog::kInfo, kPause, L"暂停任务项时未找到：%d", id);
    }
  }
  TMGR_LOG(CLog::kInfo, kPause, L"暂停任务项完成：%d", id);
  return true;
}

// The caller holds runningLock_. The iterator is invalid afterwards, which is why PauseAll starts
// from begin() each round. The pointer is moved out before the erase to keep the item alive, and
// the state is set before Queued() takes the snapshot that goes to the paused items.
void CTransportManager::PauseRunningItem(std::map<int, std::shared_ptr<CTransportItem>>::iterator at, bool batch) {
  const int id = at->first;
  std::shared_ptr<CTransportItem> item = std::move(at->second);
  running_.erase(at);
  item->SetTaskItemState(TASK_STATE_PAUSED);
  const QueuedTaskItem queued = item->Queued();
  if (seams_.addPauseTaskItem) seams_.addPauseTaskItem(queued);
  SetTaskItemStateInTable(id, TASK_STATE_PAUSED);
  TaskItemTable().UpdateState(id, TASK_STATE_PAUSED);
  if (!IsNamesTakenConflict(queued.Item.Conflict)) PublishItemPaused(queued.Item, batch);
  KeepUntilStopped(std::move(item));
  TMGR_LOG(CLog::kInfo, kPause, L"暂停正在执行的任务项：%d", id);
}

// Holds on to an item whose work has not ended yet, so that it is not destroyed while it is still
// winding down.
void CTransportManager::KeepUntilStopped(std::shared_ptr<CTransportItem> item) {
  if (!item->Finished()) stopping_.push_back(std::move(item));
}

bool CTransportManager::PauseAll() {
  TMGR_LOG(CLog::kInfo, kPause, L"暂停全部任务项");
  // Set before the locks are taken, so that commands arriving from now on are refused at once and
  // do not queue up behind this one.
  pauseAllEvent_.Set();
  {
    std::lock_guard<std::recursive_mutex> command(commandLock_);
    // The passes follow an item's way from the queue to running_; the last one catches those that
    // are in neither at this moment.
    if (seams_.pauseTaskItem) seams_.pauseTaskItem(0, true);
    std::lock_guard<std::mutex> hold(runningLock_);
    while (!running_.empty()) PauseRunningItem(running_.begin(), true);
    HoldWaitingForHandOver();
  }
  FlushPausedStates();
  TMGR_LOG(CLog::kInfo, kPause, L"暂停全部任务项完成");
  // The event stays set during this wait, so commands that come shortly after are refused as well.
  // The exit event is passed in so that a shutdown need not sit out the whole time.
  clock_.Wait(exit_, kAllCommandHoldMs);
  pauseAllEvent_.Reset();
  return true;
}

bool CTransportManager::ResumeTaskItem(const TaskItemRecord& item, bool all) {
  if (pauseAllEvent_.IsSet()) {
    TMGR_LOG(CLog::kInfo, kResume, L"恢复任务项时正在处理全部暂停任务项事件");
    return false;
  }
  if (resumeAllEvent_.IsSet()) {
    MGR_LOG(CLog::kInfo, kResume, L"[TMgrLog]恢复任务项时正在处理上一次全部恢复任务项事件");
    return false;
  }
  if (all) return ResumeAll();
  const int id = item.TaskItemId;
  std::lock_guard<std::recursive_mutex> command(commandLock_);
  TMGR_LOG(CLog::kInfo, kResume, L"恢复任务项：%d", id);
  if (item.State == TASK_STATE_ANALYSING) {
    TMGR_LOG(CLog::kInfo, kResume, L"恢复的任务项正在加载文件数据：%d", id);
  } else {
    // A pause still held for the hand-over has to go first, or it would stop the resumed item as
    // soon as it starts.
    DropHeldPauses(id, false);
    if (seams_.resumeTaskItem) seams_.resumeTaskItem(id, false);
  }
  TMGR_LOG(CLog::kInfo, kResume, L"恢复任务项完成：%d", id);
  return true;
}

bool CTransportManager::ResumeAll() {
  TMGR_LOG(CLog::kInfo, kResume, L"恢复全部任务项");
  resumeAllEvent_.Set();
  {
    std::lock_guard<std::recursive_mutex> command(commandLock_);
    DropHeldPauses(0, true);
    if (seams_.resumeTaskItem) seams_.resumeTaskItem(0, true);
    // Resuming all items also retries the failed ones, which a single resume does not. Their ids
    // are collected under itemLock_ and retried after its release, so the lock is not held during
    // RetryTaskItem.
    std::vector<int> failed;
    {
      std::lock_guard<std::mutex> hold(itemLock_);
      for (const auto& [id, record] : items_)
        if (record.State == TASK_STATE_FAILED_RETRY) failed.push_back(id);
    }
    for (int id : failed) RetryTaskItem(id);
  }
  TMGR_LOG(CLog::kInfo, kResume, L"恢复全部任务项完成");
  // Raised only once all items have been resumed, and lowered after the wait together with the
  // event.
  resumeAllFlag_.store(1);
  clock_.Wait(exit_, kAllCommandHoldMs);
  resumeAllEvent_.Reset();
  resumeAllFlag_.store(0);
  return true;
}
