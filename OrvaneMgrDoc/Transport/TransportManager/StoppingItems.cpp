/*
 * Makes a new run of a task item wait until earlier runs with the same id in stopping_ have
 * finished.
 */
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"

bool CTransportManager::AwaitStoppedRun(int taskItemId) {
  if (!HasStoppingItem(taskItemId)) return true;
  TMGR_LOG(CLog::kInfo, L"CTransportManager::AwaitStoppedRun", L"任务项%d上次运行的任务尚未停止，等待。", taskItemId);
  while (HasStoppingItem(taskItemId)) {
    // False means the program is closing, and ExecuteTaskItem then leaves without starting the
    // run.
    if (clock_.Wait(exit_, kStoppingStepMs)) return false;
  }
  return true;
}

bool CTransportManager::HasStoppingItem(int taskItemId) {
  std::lock_guard<std::mutex> hold(runningLock_);
  for (const std::shared_ptr<CTransportItem>& item : stopping_) {
    if (item->Record().TaskItemId == taskItemId && !item->Finished()) return true;
  }
  return false;
}
