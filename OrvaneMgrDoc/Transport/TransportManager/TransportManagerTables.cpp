/*
 * Holds the manager's tables in memory: known items, the latest finished ones, and the running and
 * stopping transfers, each group under its own lock. Changes to the first two set the watchers'
 * events. OnTaskItemChanged applies a reported state: a finished item moves to the finished list,
 * while a failed or running one overwrites its record.
 */
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/TransferDoneNotice.h"
#include "Untils/Untils.h"
#include "plat/msg/Messaging.h"

bool CTransportManager::AddTaskItemInfo(const TaskItemRecord& item) {
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    // emplace leaves a record already held under this id as it is; SetTaskItemInfo replaces one.
    items_.emplace(item.TaskItemId, item);
  }
  // Called once itemLock_ is released, so that watchLock_ is not taken inside it.
  TablesChanged();
  return true;
}

void CTransportManager::WatchTables(std::shared_ptr<plat::Event> changed) {
  std::lock_guard<std::mutex> hold(watchLock_);
  tableWatchers_.push_back(std::move(changed));
}

void CTransportManager::TablesChanged() {
  std::lock_guard<std::mutex> hold(watchLock_);
  for (const std::shared_ptr<plat::Event>& watcher : tableWatchers_) watcher->Set();
}

bool CTransportManager::IsTaskItemExist(int taskItemId) {
  std::lock_guard<std::mutex> hold(itemLock_);
  return items_.count(taskItemId) != 0;
}

bool CTransportManager::GetTaskItemInfo(int taskItemId, TaskItemRecord& item) {
  std::lock_guard<std::mutex> hold(itemLock_);
  auto found = items_.find(taskItemId);
  if (found == items_.end()) return false;
  item = found->second;
  return true;
}

bool CTransportManager::SetTaskItemInfo(int taskItemId, const TaskItemRecord& item) {
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    auto found = items_.find(taskItemId);
    if (found == items_.end()) return false;
    found->second = item;
  }
  TablesChanged();
  return true;
}

bool CTransportManager::DelTaskItemInfo(int taskItemId) {
  bool erased = false;
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    erased = items_.erase(taskItemId) != 0;
  }
  if (erased) TablesChanged();
  return erased;
}

bool CTransportManager::SetTaskItemStateInTable(int taskItemId, int state) {
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    auto found = items_.find(taskItemId);
    if (found == items_.end()) return false;
    found->second.State = state;
  }
  TablesChanged();
  return true;
}

bool CTransportManager::IsTaskItemTableEmpty() {
  std::lock_guard<std::mutex> hold(itemLock_);
  return items_.empty();
}

std::vector<TaskItemRecord> CTransportManager::FinishedItems() {
  std::lock_guard<std::mutex> hold(finishedLock_);
  return {finished_.begin(), finished_.end()};
}

void CTransportManager::AddFinished(const TaskItemRecord& item) {
  {
    std::lock_guard<std::mutex> hold(finishedLock_);
    finished_.push_back(item);
    // One is added at a time, so dropping the oldest one keeps the limit.
    if (finished_.size() > kFinishedListSize) finished_.pop_front();
  }
  TablesChanged();
}

void CTransportManager::NoticeTransferDone(const TaskItemRecord& item) {
  const plat::HWND window = trayTip_.load();
  if (window == nullptr || item.Upload != 0) return;
  // release() gives up ownership here; the pointer is posted together with the deleter that frees
  // it.
  TransferDoneNotice* notice =
      std::make_unique<TransferDoneNotice>(TransferDoneNotice{Untils::GetFileName(item.TaskName, true), item.IsDirectory})
          .release();
  plat::PostOwnedMessage(window, WM_TMGR_TRANSFER_DONE, 0, reinterpret_cast<plat::LPARAM>(notice), notice,
                         [](void* record) { delete static_cast<TransferDoneNotice*>(record); });
}

bool CTransportManager::OnTaskItemChanged(const TaskItemRecord& item) {
  switch (item.State) {
    case TASK_STATE_DONE:
      // Added to the finished list before it leaves the item table, so the item is in at least one
      // of them at each moment.
      AddFinished(item);
      DelTaskItemInfo(item.TaskItemId);
      NoticeTransferDone(item);
      break;
    case TASK_STATE_FAILED_RETRY:
      SetTaskItemInfo(item.TaskItemId, item);
      // With a limit of 3, retry counts 0 to 2 ask for another round and 3 does not; with a limit
      // of 0 none is asked for.
      if (item.AutoRetryCount < maxRetryNum_.load()) retryPending_.store(1);
      break;
    case TASK_STATE_RUNNING:
      SetTaskItemInfo(item.TaskItemId, item);
      break;
    default:
      break;
  }
  return true;
}

// Stopped runs of the item are released first, if finished. When there was one, the entry in
// running_ may be another run of the same item, so it goes only if it has finished too; when there
// was none, it is released without that check. Example: with a finished run of item 7 in stopping_
// and an unfinished one in running_, the first is released, the second stays, and the answer is
// true.
bool CTransportManager::ReleaseRunningItem(int taskItemId) {
  std::vector<std::shared_ptr<CTransportItem>> released;  // freed once the lock is let go
  std::lock_guard<std::mutex> hold(runningLock_);
  for (auto at = stopping_.begin(); at != stopping_.end();) {
    if ((*at)->Record().TaskItemId == taskItemId && (*at)->Finished()) {
      released.push_back(std::move(*at));
      at = stopping_.erase(at);
    } else {
      ++at;
    }
  }
  const bool stopped = !released.empty();
  auto found = running_.find(taskItemId);
  if (found == running_.end() || (stopped && !found->second->Finished())) return stopped;
  released.push_back(std::move(found->second));
  running_.erase(found);
  return true;
}

bool CTransportManager::IsRunningItem(int taskItemId) {
  std::lock_guard<std::mutex> hold(runningLock_);
  return running_.count(taskItemId) != 0;
}
