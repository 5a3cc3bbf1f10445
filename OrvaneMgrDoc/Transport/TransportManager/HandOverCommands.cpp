// Pauses and deletes that reach an item between its pop from the dispatch queue and its
// entry into the running item table.
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"

namespace {

constexpr const wchar_t* kHandOver = L"CTransportManager::ExecuteTaskItem";

}  // namespace

// Keeps a command for an item that is still marked as waiting although it was found neither in the
// dispatch queue nor in running_. The caller holds runningLock_, which guards handOverCommands_. A
// later command for the same item replaces the earlier one.
bool CTransportManager::HoldForHandOver(int taskItemId, int state) {
  TaskItemRecord record;
  if (!GetTaskItemInfo(taskItemId, record) || record.State != TASK_STATE_WAITING) return false;
  handOverCommands_[taskItemId] = state;
  return true;
}

void CTransportManager::HoldWaitingForHandOver() {
  std::vector<int> waiting;
  {
    // PauseAll calls this with runningLock_ held; itemLock_ is nested inside it, and only for the
    // scan.
    std::lock_guard<std::mutex> hold(itemLock_);
    for (const auto& [id, record] : items_)
      if (record.State == TASK_STATE_WAITING && running_.count(id) == 0) waiting.push_back(id);
  }
  for (int id : waiting) handOverCommands_[id] = TASK_STATE_PAUSED;
}

void CTransportManager::DropHeldPauses(int taskItemId, bool all) {
  std::lock_guard<std::mutex> hold(runningLock_);
  for (auto at = handOverCommands_.begin(); at != handOverCommands_.end();) {
    // Only pauses are dropped: a held delete outlives a resume.
    if (at->second == TASK_STATE_PAUSED && (all || at->first == taskItemId))
      at = handOverCommands_.erase(at);
    else
      ++at;
  }
}

void CTransportManager::ApplyHandOverCommand(int taskItemId) {
  {
    // A quick look first, so that an item without a held command does not have to wait for
    // commandLock_.
    std::lock_guard<std::mutex> hold(runningLock_);
    if (handOverCommands_.count(taskItemId) == 0) return;
  }
  // commandLock_ comes before runningLock_, as in PauseTaskItem and PauseAll; the reverse order
  // could deadlock with them. The command is looked up again because a resume may have dropped it
  // while no lock was held.
  std::lock_guard<std::recursive_mutex> command(commandLock_);
  std::lock_guard<std::mutex> hold(runningLock_);
  auto held = handOverCommands_.find(taskItemId);
  if (held == handOverCommands_.end()) return;
  const int state = held->second;
  handOverCommands_.erase(held);
  auto at = running_.find(taskItemId);
  if (at == running_.end()) return;
  TMGR_LOG(CLog::kInfo, kHandOver, L"任务项开始执行前已被暂停或删除：%d，%d", taskItemId, state);
  if (state == TASK_STATE_PAUSED)
    PauseRunningItem(at, false);
  else
    CancelRunningItem(at);
}
