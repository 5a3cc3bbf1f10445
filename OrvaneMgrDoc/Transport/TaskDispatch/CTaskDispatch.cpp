/*
 * Keeps the items that are not running in two maps, waiting_ and paused_, and moves them between
 * the two on pause and resume. One side adds items and sets added_; the popping thread sleeps on
 * that event and takes entries out in id order. Each change to waiting_ also adjusts waitingBytes_
 * under the same lock, so the sum matches the entries without a walk. Moves write the new state to
 * the host's table and the database row while the locks are still held, so no other thread sees an
 * item half moved within the queue.
 */
#include "Transport/TaskDispatch/CTaskDispatch.h"

#include "Database/ITaskItemT.h"
#include "Transport/Records/ITransportHost.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/Records/TaskSizes.h"
#include "Transport/Records/TransportLog.h"

namespace {

// Takes element taskIndex out of item's queue and its bytes out of the item; fell is how far
// the item's TotalSize fell. False when the item has no such queued element.
bool DropQueuedElement(QueuedTaskItem& item, int taskIndex, std::int64_t& fell) {
  auto at = item.Queue.find(taskIndex);
  if (at == item.Queue.end()) return false;
  // The sizes come off first, because the erase destroys the element they are read from.
  fell = RemoveElementSizes(item.Item, at->second);
  item.Queue.erase(at);
  return true;
}

}  // namespace

CTaskDispatch::CTaskDispatch(ITransportHost& host) : host_(host) {}

CTaskDispatch& CTaskDispatch::GetInstance(ITransportHost& host) {
  static CTaskDispatch dispatch(host);
  return dispatch;
}

bool CTaskDispatch::AddTaskItem(const QueuedTaskItem& item) {
  std::lock_guard<std::mutex> hold(waitingLock_);
  PutWaiting(item, false);
  return true;
}

void CTaskDispatch::PutWaiting(const QueuedTaskItem& item, bool replace) {
  // try_emplace leaves an existing entry alone. On a replace the old total goes off before the new
  // one is added: with a sum of 1000, an entry of 300 replaced by one of 500 gives 700, then 1200.
  // A duplicate without replace changes neither the sum nor the event.
  auto [at, inserted] = waiting_.try_emplace(item.Item.TaskItemId, item);
  if (!inserted) {
    if (!replace) return;
    waitingBytes_ -= at->second.Item.TotalSize;
    at->second = item;
  }
  waitingBytes_ += item.Item.TotalSize;
  added_.Set();
}

void CTaskDispatch::PutPaused(const QueuedTaskItem& item, bool replace) {
  auto [at, inserted] = paused_.try_emplace(item.Item.TaskItemId, item);
  if (!inserted && replace) at->second = item;
}

bool CTaskDispatch::TaskItem_wait_and_pop(QueuedTaskItem& item) {
  if (!AwaitWaiting()) return false;
  // The lock was free since AwaitWaiting returned, so the entry it saw may have been deleted or
  // paused meanwhile; the loop then finds nothing and the call returns false.
  std::lock_guard<std::mutex> hold(waitingLock_);
  for (auto at = waiting_.begin(); at != waiting_.end(); ++at) {
    // A broken entry is dropped whatever its State, and the call ends there. With id 3 empty and
    // id 5 waiting, this call drops 3 and returns false; the next one takes 5.
    if (at->first <= 0 || at->second.Queue.empty()) {
      TMGR_LOG(CLog::kWarn, L"CTaskDispatch::TaskItem_wait_and_pop", L"任务调度时发现任务项的传输任务表为空! iTaskItemId：%d",
               at->first);
      waitingBytes_ -= at->second.Item.TotalSize;
      waiting_.erase(at);
      return false;
    }
    if (at->second.Item.State != TASK_STATE_WAITING) continue;
    item = std::move(at->second);
    waitingBytes_ -= item.Item.TotalSize;
    waiting_.erase(at);
    return true;
  }
  return false;
}

// An entry becomes takeable only through PutWaiting or by losing its last element, and both
// set added_: while none can be taken, the pop sleeps until one of them comes.
bool CTaskDispatch::AwaitWaiting() {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(waitingLock_);
      // Tested before the entries, so a stop wins even while items could still be taken.
      if (stop_.IsSet()) return false;
      if (HasTakeable()) return true;
    }
    // Sleeps without the lock, so that other threads can add. A wake proves nothing by itself: the
    // loop looks again under the lock, and an event left over from an entry already gone only
    // costs one more round.
    host_.Clock().WaitAny({&stop_, &added_}, plat::INFINITE);
  }
}

bool CTaskDispatch::HasTakeable() const {
  // These tests must match those of the pop's loop. If this were true for an entry the pop passes
  // over, the pop would return false again and again instead of sleeping.
  for (const auto& [id, queued] : waiting_) {
    if (id <= 0 || queued.Queue.empty() || queued.Item.State == TASK_STATE_WAITING) return true;
  }
  return false;
}

// The event is a manual one and is not reset here, so it ends a wait in progress as well as later
// ones.
void CTaskDispatch::Stop() { stop_.Set(); }

bool CTaskDispatch::FindAndDelTaskItem(int taskItemId) {
  std::lock_guard<std::mutex> hold(waitingLock_);
  auto at = waiting_.find(taskItemId);
  if (at == waiting_.end()) return false;
  waitingBytes_ -= at->second.Item.TotalSize;
  waiting_.erase(at);
  TMGR_LOG(CLog::kInfo, L"CTaskDispatch::FindAndDelTaskItem", L"删除等待中的任务项：%d", taskItemId);
  return true;
}

bool CTaskDispatch::FindAndDelTaskElementOfTaskItem(int taskItemId, int taskIndex) {
  std::lock_guard<std::mutex> hold(waitingLock_);
  auto at = waiting_.find(taskItemId);
  std::int64_t fell = 0;
  if (at == waiting_.end() || !DropQueuedElement(at->second, taskIndex, fell)) return false;
  // Falls by what the item's TotalSize really fell, not by the element's size, so that the sum
  // still matches when the item held less and fell is 0.
  waitingBytes_ -= fell;
  // An emptied entry is the pop's to drop; it may be asleep with nothing else to take.
  if (at->second.Queue.empty()) added_.Set();
  TMGR_LOG(CLog::kInfo, L"CTaskDispatch::FindAndDelTaskElementOfTaskItem", L"删除等待中的任务，TaskItemId：%d，TaskIndex：%d",
           taskItemId, taskIndex);
  return true;
}

bool CTaskDispatch::FindAndDelTaskElementOfPauseTaskItem(int taskItemId, int taskIndex) {
  std::lock_guard<std::mutex> hold(pausedLock_);
  auto at = paused_.find(taskItemId);
  std::int64_t fell = 0;
  // Paused items have no byte sum and no sleeper to wake. An entry emptied here stays in paused_
  // until a resume ends it or a delete removes it.
  if (at == paused_.end() || !DropQueuedElement(at->second, taskIndex, fell)) return false;
  TMGR_LOG(CLog::kInfo, L"CTaskDispatch::FindAndDelTaskElementOfPauseTaskItem",
           L"删除暂停中的任务，TaskItemId：%d，TaskIndex：%d", taskItemId, taskIndex);
  return true;
}

bool CTaskDispatch::FindAndDelPauseTaskItemMap(int taskItemId) {
  std::lock_guard<std::mutex> hold(pausedLock_);
  auto at = paused_.find(taskItemId);
  if (at == paused_.end()) return false;
  // Queued elements and the item's folders can both have cache entries, so both are walked, and
  // before the erase that destroys them.
  if (IsNamesTakenConflict(at->second.Item.Conflict)) {
    for (const auto& [index, element] : at->second.Queue) {
      if (element.InCache != 0) host_.DeleteTaskElementCache(element);
    }
    for (const auto& [key, folder] : at->second.Item.Folders) {
      if (folder.InCache != 0) host_.DeleteTaskElementCache(folder);
    }
  }
  paused_.erase(at);
  TMGR_LOG(CLog::kInfo, L"CTaskDispatch::FindAndDelPauseTaskItemMap", L"删除暂停中的任务项：%d", taskItemId);
  return true;
}

bool CTaskDispatch::AddPauseTaskItem(const QueuedTaskItem& item) {
  std::lock_guard<std::mutex> hold(pausedLock_);
  PutPaused(item, false);
  return true;
}

bool CTaskDispatch::PauseTaskItem(int taskItemId, bool all) {
  std::lock_guard<std::mutex> hold(waitingLock_);
  if (all) {
    // PauseWaiting erases the entry and returns the one after it, so the loop must not advance the
    // iterator itself.
    for (auto at = waiting_.begin(); at != waiting_.end();) at = PauseWaiting(at, true);
    return true;
  }
  auto at = waiting_.find(taskItemId);
  if (at == waiting_.end()) return false;
  PauseWaiting(at, false);
  return true;
}

CTaskDispatch::ItemMap::iterator CTaskDispatch::PauseWaiting(ItemMap::iterator at, bool batch) {
  const int id = at->first;
  TaskItemRecord& item = at->second.Item;
  // Set before the copy into paused_, which would otherwise carry the waiting state. item refers
  // into the waiting entry, so the erase has to come last.
  item.State = TASK_STATE_PAUSED;
  {
    std::lock_guard<std::mutex> hold(pausedLock_);
    PutPaused(at->second, true);
  }
  waitingBytes_ -= item.TotalSize;
  host_.SetTaskItemStateInTable(id, TASK_STATE_PAUSED);
  host_.TaskItemTable().UpdateState(id, TASK_STATE_PAUSED);
  if (!IsNamesTakenConflict(item.Conflict)) host_.PublishItemPaused(item, batch);
  TMGR_LOG(CLog::kInfo, L"CTaskDispatch::PauseTaskItem", L"设置为暂停时从等待列表移动到暂停表中,%d", id);
  return waiting_.erase(at);
}

bool CTaskDispatch::ResumeTaskItem(int taskItemId, bool all) {
  // Both locks are held for the whole move, in the same order as in PauseWaiting; taking them the
  // other way round could deadlock with a pause.
  std::lock_guard<std::mutex> waitingHold(waitingLock_);
  std::lock_guard<std::mutex> pausedHold(pausedLock_);
  if (all) {
    for (auto at = paused_.begin(); at != paused_.end();) at = ResumePaused(at, true);
    host_.FlushResumedStates();
    return true;
  }
  auto at = paused_.find(taskItemId);
  if (at == paused_.end()) {
    TMGR_LOG(CLog::kInfo, L"CTaskDispatch::ResumeTaskItem", L"恢复任务项时未找到：%d", taskItemId);
    return false;
  }
  ResumePaused(at, false);
  return true;
}

CTaskDispatch::ItemMap::iterator CTaskDispatch::ResumePaused(ItemMap::iterator at, bool batch) {
  const int id = at->first;
  QueuedTaskItem& queued = at->second;
  if (queued.Queue.empty()) {
    EndEmptied(queued.Item);
    return paused_.erase(at);
  }
  queued.Item.State = TASK_STATE_WAITING;
  // PutWaiting copies the entry, so queued remains usable for the calls below until it is erased.
  // The pop cannot take the copy before the waiting lock is released.
  PutWaiting(queued, true);
  host_.SetTaskItemStateInTable(id, TASK_STATE_WAITING);
  host_.TaskItemTable().UpdateState(id, TASK_STATE_WAITING);
  // The views are told only while the root is still in play: queued as index 1, or kept as a
  // folder under the item's name, "docs/" for a TaskName of "docs".
  if (queued.Queue.count(1) != 0 || queued.Item.Folders.count(queued.Item.TaskName + L"/") != 0) {
    host_.PublishItemResumed(queued.Item, batch);
  }
  return paused_.erase(at);
}

// Everything ended or was deleted while the item was paused. With failed elements it ends
// failed and keeps its folders for a retry; else done, its folders published done.
void CTaskDispatch::EndEmptied(TaskItemRecord& item) {
  TMGR_LOG(CLog::kInfo, L"CTaskDispatch::ResumeTaskItem", L"恢复任务项时任务列表为空：%d", item.TaskItemId);
  if (item.FailedElements.empty()) {
    for (auto& [key, folder] : item.Folders) {
      folder.State = TASK_STATE_DONE;
      host_.PublishElementState(folder);
    }
    item.Folders.clear();
    item.State = TASK_STATE_DONE;
  } else {
    item.State = TASK_STATE_FAILED_RETRY;
  }
  item.EndTime = host_.Clock().UnixTime();
  // Written after State and EndTime are final and, when done, after the folders are cleared, so
  // the row and the host's table get the ended item. The caller then erases it from paused_.
  host_.TaskItemTable().Update(ItemToRow(item));
  host_.OnTaskItemChanged(item);
}

std::size_t CTaskDispatch::WaitingCount() {
  std::lock_guard<std::mutex> hold(waitingLock_);
  return waiting_.size();
}

std::int64_t CTaskDispatch::WaitingBytes() {
  std::lock_guard<std::mutex> hold(waitingLock_);
  return waitingBytes_;
}
