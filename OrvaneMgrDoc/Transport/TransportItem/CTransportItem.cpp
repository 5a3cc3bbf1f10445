/*
 * Keeps a task item's record, its queue of elements and the map of its running tasks consistent
 * while several threads use them. An element leaves the queue through PopElement and counts as
 * running until its task's commit counts it back; a pause puts a copy back into the queue. The
 * item ends when doneCount_ reaches elementCount_, either in a commit or in DeleteElement. Pausing
 * or deleting an item that has nothing running finishes it at once, otherwise the last commit
 * does. The mutexes of the item, queue and running tasks are not recursive, so helpers that run
 * under a lock must not take it again.
 */
#include "Transport/TransportItem/CTransportItem.h"

#include <algorithm>

#include "Database/ITaskItemT.h"
#include "Transport/Records/ITransportHost.h"
#include "Transport/Records/SpeedText.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/Records/TaskSizes.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportTask/CTransportTask.h"

CTransportItem::CTransportItem(ITransportHost& host) : host_(host) {}

// Expects a fresh item: elementCount_ is fixed here from the queue's size, but doneCount_ and
// runningCount_ are not reset. With three queued elements the item ends when doneCount_ reaches 3.
void CTransportItem::InitFromQueuedItem(const QueuedTaskItem& queued) {
  std::lock_guard<std::mutex> item(itemLock_);
  std::lock_guard<std::mutex> queue(queueLock_);
  queued_ = queued;
  elementCount_ = static_cast<int>(queued.Queue.size());
  queued_.Item.BeginTime = host_.Clock().UnixTime();
  queued_.Item.State = TASK_STATE_RUNNING;
  queued_.Item.SpeedText.clear();
}

// The item lock too, for State: an element popped after a pause would run outside the
// queue that the pause hands back to the dispatch queue.
bool CTransportItem::PopElement(TaskElementRecord& element) {
  std::lock_guard<std::mutex> item(itemLock_);
  std::lock_guard<std::mutex> queue(queueLock_);
  const int state = queued_.Item.State;
  if (state == TASK_STATE_PAUSED || state == TASK_STATE_DELETED || queued_.Queue.empty()) return false;
  auto first = queued_.Queue.begin();
  element = std::move(first->second);
  // The erase and the higher runningCount_ share one queue lock, so no thread sees the element as
  // neither queued nor running. DeleteElement relies on this when it tests for the last
  // outstanding element.
  queued_.Queue.erase(first);
  ++runningCount_;
  return true;
}

bool CTransportItem::PushElement(const TaskElementRecord& element) {
  std::lock_guard<std::mutex> queue(queueLock_);
  // elementCount_ stays as it is, so this suits an element that was already counted when the item
  // was set up, not an additional one.
  queued_.Queue.try_emplace(element.TaskIndex, element);
  return true;
}

bool CTransportItem::AddRunningTask(int taskIndex, CTransportTask* task) {
  std::lock_guard<std::mutex> running(runningTaskLock_);
  runningTasks_[taskIndex] = task;
  return true;
}

bool CTransportItem::RemoveRunningTask(int taskIndex) {
  std::lock_guard<std::mutex> running(runningTaskLock_);
  return runningTasks_.erase(taskIndex) != 0;
}

// Finding and erasing happen under one lock, so of two callers asking for the same index only one
// gets the task.
bool CTransportItem::TakeRunningTask(int taskIndex, CTransportTask*& task) {
  std::lock_guard<std::mutex> running(runningTaskLock_);
  auto at = runningTasks_.find(taskIndex);
  if (at == runningTasks_.end()) return false;
  task = at->second;
  runningTasks_.erase(at);
  return true;
}

// The item lock too, since the sizes are the item's: a progress fold may run meanwhile. A
// queued element that was the last one outstanding ends the item here, as no commit will.
bool CTransportItem::DeleteElement(int taskIndex) {
  bool ended = false;
  {
    std::lock_guard<std::mutex> item(itemLock_);
    {
      std::lock_guard<std::mutex> queue(queueLock_);
      CTransportTask* task = nullptr;
      // Taking the task out of the map stops its later progress reports from adding bytes. The
      // counters stay untouched because the cancelled task still commits and is counted there;
      // counting it here too would end the item early.
      if (TakeRunningTask(taskIndex, task)) {
        RemoveElementSizes(queued_.Item, task->CopyElement());
        task->Cancel();
        return true;
      }
      auto at = queued_.Queue.find(taskIndex);
      if (at == queued_.Queue.end()) return false;
      RemoveElementSizes(queued_.Item, at->second);
      queued_.Queue.erase(at);
      ++doneCount_;
      // With elementCount_ 3 and doneCount_ 2, dropping the last queued element gives 3 and ends
      // the item if none is running. A paused item does not end this way.
      ended = queued_.Item.State == TASK_STATE_RUNNING && runningCount_ == 0 && doneCount_ >= elementCount_;
    }
    if (ended) {
      // EndItem sets the final state first, so the row and the host notice carry it. Finish waits
      // until the item lock is released, because it takes that lock itself.
      EndItem();
      WriteRow();
      host_.OnTaskItemChanged(queued_.Item);
    }
  }
  if (ended) Finish();
  return true;
}

void CTransportItem::SetTaskItemState(int state) {
  bool stopped = false;
  {
    std::lock_guard<std::mutex> item(itemLock_);
    queued_.Item.State = state;
    if (state == TASK_STATE_PAUSED) PauseRunningTasks();
    if (state == TASK_STATE_DELETED) CancelRunningTasks();
    if (state == TASK_STATE_PAUSED || state == TASK_STATE_DELETED) {
      std::lock_guard<std::mutex> queue(queueLock_);
      // With no task running, no commit will come to set finished_, so it is set below. With one
      // still running, that task's commit does it through StoppedAndEmpty.
      stopped = runningCount_ == 0;
    }
  }
  if (stopped) finished_ = true;
}

void CTransportItem::PauseRunningTasks() {
  const int id = queued_.Item.TaskItemId;
  TMGR_LOG(CLog::kInfo, L"CTransportItem::SetTaskItemState",
           L"设置任务项为暂停时将正在执行的任务添加回任务项的任务队列，TaskItemId：%d", id);
  std::lock_guard<std::mutex> queue(queueLock_);
  std::lock_guard<std::mutex> running(runningTaskLock_);
  for (const auto& [index, task] : runningTasks_) {
    // The task is paused before its element is copied back as waiting. It stays in runningTasks_
    // and in runningCount_ until its commit, which lowers the count without raising doneCount_.
    task->Pause();
    TaskElementRecord element = task->CopyElement();
    element.State = TASK_STATE_WAITING;
    element.UploadWorkFlag = 0;
    queued_.Queue.try_emplace(index, element);
    TMGR_LOG(CLog::kInfo, L"CTransportItem::SetTaskItemState", L"TaskItemId：%d，TaskIndex：%d", id, index);
  }
}

void CTransportItem::CancelRunningTasks() {
  {
    std::lock_guard<std::mutex> running(runningTaskLock_);
    for (const auto& [index, task] : runningTasks_) task->Cancel();
  }
  // The running-task lock is already released here, so the host's cache deletions do not hold up
  // tasks that only need that map.
  if (!IsNamesTakenConflict(queued_.Item.Conflict)) return;
  for (const auto& [key, folder] : queued_.Item.Folders) {
    if (folder.InCache != 0) host_.DeleteTaskElementCache(folder);
  }
}

// Does not check that the item is a finished move download; Finish does so before calling. The
// item lock is held through the cloud deletion, so progress reports and commits wait for it.
bool CTransportItem::CompareCutTaskItem() {
  std::lock_guard<std::mutex> item(itemLock_);
  const TaskItemRecord& record = queued_.Item;
  const bool shared = !record.SharePath.empty();
  // A share path "a/b" and root id "7" give "a/b/7"; without a share path the id stands alone.
  const std::wstring idPath = shared ? record.SharePath + L"/" + record.RootElementId : record.RootElementId;
  std::wstring parentId = record.RootParentId;
  if (!host_.DeleteCloudEntry(idPath, parentId, record.IsDirectory != 0, shared)) {
    TMGR_LOG(CLog::kError, L"CTransportItem::CompareCutTaskItem", L"删除云端文件或文件夹失败！");
    return false;
  }
  return true;
}

bool CTransportItem::IsMoveDownload() const {
  const TaskItemRecord& record = queued_.Item;
  return (record.Conflict == CONFLICT_CUT || record.Conflict == CONFLICT_CUT_NAMES_TAKEN) &&
         record.State == TASK_STATE_DONE && record.Upload == 0;
}

// After the item ended: a move download deletes its source, then the item is let go.
void CTransportItem::Finish() {
  bool move = false;
  {
    std::lock_guard<std::mutex> item(itemLock_);
    move = IsMoveDownload();
  }
  // IsMoveDownload needs the item lock and CompareCutTaskItem takes it itself, hence the separate
  // scope above. The item finishes even when the deletion fails; the failure is only logged.
  if (move) CompareCutTaskItem();
  finished_ = true;
}

bool CTransportItem::SaveItemRow() {
  std::lock_guard<std::mutex> item(itemLock_);
  return WriteRow();
}

// A row this item wrote last with the same values is not written again: nothing else writes
// a running item's row but the pause, which changes the item's State first.
bool CTransportItem::WriteRow() {
  if (rowWritten_ && RowHoldsItem(writtenRow_, queued_.Item)) return true;
  tagTaskItemInfo row = ItemToRow(queued_.Item);
  // A failed update clears rowWritten_, so the next call writes again even if the values have not
  // changed.
  rowWritten_ = host_.TaskItemTable().Update(row);
  if (rowWritten_) writtenRow_ = std::move(row);
  return rowWritten_;
}

void CTransportItem::AdjustCompleted(std::int64_t delta) {
  std::lock_guard<std::mutex> item(itemLock_);
  TaskItemRecord& record = queued_.Item;
  // With 100 bytes completed, a delta of -30 leaves 70 and one of -150 leaves 0. A positive delta
  // is not capped at TotalSize.
  record.CompletedSize = delta < 0 && record.CompletedSize + delta < 0 ? 0 : record.CompletedSize + delta;
}

void CTransportItem::SetCompletedSize(std::int64_t size) {
  std::lock_guard<std::mutex> item(itemLock_);
  TaskItemRecord& record = queued_.Item;
  // With TotalSize 500, a size of 700 becomes 500. A negative TotalSize counts as 0, since
  // std::clamp needs an upper bound that is not below the lower one.
  record.CompletedSize = std::clamp<std::int64_t>(size, 0, std::max<std::int64_t>(record.TotalSize, 0));
}

void CTransportItem::ResizeElement(TaskElementRecord& element, std::int64_t formerTotalSize) {
  std::lock_guard<std::mutex> item(itemLock_);
  TaskItemRecord& record = queued_.Item;
  // The element's bytes must leave the item before they are zeroed in the caller's record. For the
  // total, 1000 with a former size of 300 and a new one of 200 gives 900.
  if (record.CompletedSize >= element.CompletedSize) record.CompletedSize -= element.CompletedSize;
  element.CompletedSize = 0;
  record.TotalSize = std::max<std::int64_t>(0, record.TotalSize - formerTotalSize + element.TotalSize);
  WriteRow();
  host_.OnTaskItemChanged(record);
}

void CTransportItem::SetFolderParent(const std::wstring& folderKey, const std::wstring& parentId,
                                     const std::wstring& sharePath) {
  std::lock_guard<std::mutex> queue(queueLock_);
  folderParents_[folderKey] = {parentId, sharePath};
}

bool CTransportItem::FolderParent(const std::wstring& folderKey, std::wstring& parentId, std::wstring& sharePath) {
  std::lock_guard<std::mutex> queue(queueLock_);
  auto at = folderParents_.find(folderKey);
  if (at == folderParents_.end()) return false;
  parentId = at->second.first;
  sharePath = at->second.second;
  return true;
}

void CTransportItem::RecomputeSpeed() {
  std::lock_guard<std::mutex> item(itemLock_);
  RecomputeSpeedLocked();
}

void CTransportItem::RecomputeSpeedLocked() {
  // The sum is rebuilt from the map each time, so an element erased from speedByElement_ drops out
  // without a subtraction.
  itemSpeed_ = 0;
  for (const auto& [key, speed] : speedByElement_) itemSpeed_ += speed;
  queued_.Item.SpeedText = FormatSpeedText(itemSpeed_);
}

TaskItemRecord CTransportItem::Record() {
  std::lock_guard<std::mutex> item(itemLock_);
  return queued_.Item;
}

QueuedTaskItem CTransportItem::Queued() {
  // Both locks are held for the copy, so the record and the queue come from the same moment.
  std::lock_guard<std::mutex> item(itemLock_);
  std::lock_guard<std::mutex> queue(queueLock_);
  return queued_;
}

int CTransportItem::State() {
  std::lock_guard<std::mutex> item(itemLock_);
  return queued_.Item.State;
}

double CTransportItem::ItemSpeed() {
  std::lock_guard<std::mutex> item(itemLock_);
  return itemSpeed_;
}
