// The folds of CTransportItem: the progress of a running task and the end of its last run.
#include "Database/ITaskElementT.h"
#include "Transport/Records/ITransportHost.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportTask/CTransportTask.h"
#include "Untils/Untils.h"

namespace {

using FolderMap = std::map<std::wstring, TaskElementRecord>;

// Visits the folder records above an element, innermost first: the one keyed by the
// element's path, then its parent, while Folders holds them. visit may erase the record it
// is given. A record whose path does not lie above its own key ends the walk.
template <class Visit>
void WalkFolders(FolderMap& folders, std::wstring key, Visit visit) {
  auto at = folders.find(key);
  while (at != folders.end()) {
    std::wstring parent = at->second.ElementPath;
    visit(at);
    if (parent.size() >= key.size()) return;
    key = std::move(parent);
    at = folders.find(key);
  }
}

bool IsFileUploadOrDownload(int kind) { return kind == TASK_KIND_FILE_UPLOAD || kind == TASK_KIND_FILE_DOWNLOAD; }

}  // namespace

bool CTransportItem::UpdateProgress(CTransportTask& task) {
  std::lock_guard<std::mutex> item(itemLock_);
  TaskItemRecord& record = queued_.Item;
  const TaskElementRecord element = task.CopyElement();
  if (element.TaskIndex == 1) {
    record.RootElementId = element.ElementId;
    record.RootParentId = element.ParentId;
  }
  if (element.State == TASK_STATE_RUNNING && IsFileKind(task.Kind) && IsRunning(element.TaskIndex, task)) {
    AddCompleted(task.ProgressDelta);
    speedByElement_[element.Key()] = task.Speed;
    RecomputeSpeedLocked();
    FoldFolderProgress(element, task.ProgressDelta);
  }
  if (!task.CommitFollows) WriteRow();
  host_.OnTaskItemChanged(record);
  return true;
}

// A task that DeleteElement took away folds nothing more: its bytes left the item already.
bool CTransportItem::IsRunning(int taskIndex, const CTransportTask& task) {
  std::lock_guard<std::mutex> running(runningTaskLock_);
  auto at = runningTasks_.find(taskIndex);
  return at != runningTasks_.end() && at->second == &task;
}

void CTransportItem::AddCompleted(std::int64_t delta) {
  TaskItemRecord& record = queued_.Item;
  if (record.CompletedSize + delta <= record.TotalSize) record.CompletedSize += delta;
}

void CTransportItem::FoldFolderProgress(const TaskElementRecord& element, std::int64_t delta) {
  TaskItemRecord& record = queued_.Item;
  WalkFolders(record.Folders, element.ElementPath, [&](FolderMap::iterator at) {
    TaskElementRecord& folder = at->second;
    if (folder.TaskIndex == 1) {
      folder.CompletedSize = record.CompletedSize;
      folder.TotalSize = record.TotalSize;
    } else {
      folder.CompletedSize += delta;
    }
    if (record.State != TASK_STATE_DELETED) host_.PublishElementState(folder);
  });
}

bool CTransportItem::CommitTaskItem(CTransportTask* task) {
  if (task == nullptr) return false;
  bool ended = false;
  bool stopped = false;
  {
    std::lock_guard<std::mutex> item(itemLock_);
    TaskItemRecord& record = queued_.Item;
    const TaskElementRecord element = task->CopyElement();
    const int state = element.State;
    if (element.TaskIndex == 1) {
      record.RootElementId = element.ElementId;
      record.RootParentId = element.ParentId;
    }
    if (state == TASK_STATE_PAUSED) {
      CountBack(false);
    } else {
      ended = CommitRun(*task, element);
    }
    RemoveRunningTask(element.TaskIndex);
    WriteRowsOfCommit(element);
    host_.OnTaskItemChanged(record);
    if (!ended) stopped = StoppedAndEmpty();
  }
  if (ended) Finish();
  if (stopped) finished_ = true;
  return true;
}

// The element's final row and the item's change together: one transaction of the store.
void CTransportItem::WriteRowsOfCommit(const TaskElementRecord& element) {
  const bool framed = host_.BeginRowWrites();
  host_.TaskElementTable().Update(ElementToRow(element));
  WriteRow();
  if (framed) host_.EndRowWrites();
}

// A run that ended other than paused; true when it ended the item.
bool CTransportItem::CommitRun(const CTransportTask& task, const TaskElementRecord& element) {
  TaskItemRecord& record = queued_.Item;
  const int state = element.State;
  CommitOutcome(element, task.ProgressDelta);
  const bool allBack = CountBack(true);
  bool ended = false;
  if (record.State == TASK_STATE_DELETED) {
    if (element.IsDirectory == 0) ShrinkFolders(element);
  } else {
    if (IsFileUploadOrDownload(task.Kind)) CommitFolders(element, task.ProgressDelta);
    // Only a running item ends: a paused one's queue went back to the dispatch queue.
    if (allBack && record.State == TASK_STATE_RUNNING) {
      EndItem();
      ended = true;
    }
  }
  if (state == TASK_STATE_DONE && IsFolderKind(task.Kind) && element.PendingFiles > 0) {
    TaskElementRecord open = element;
    open.State = TASK_STATE_RUNNING;
    record.Folders[element.FolderKey()] = open;
  }
  return ended;
}

void CTransportItem::CommitOutcome(const TaskElementRecord& element, std::int64_t delta) {
  TaskItemRecord& record = queued_.Item;
  const int state = element.State;
  if (state == TASK_STATE_DONE || state == TASK_STATE_FAILED) AddCompleted(delta);
  if (state == TASK_STATE_DONE || state == TASK_STATE_FAILED || state == TASK_STATE_DELETED) {
    speedByElement_.erase(element.Key());
    RecomputeSpeedLocked();
  }
  if (state == TASK_STATE_FAILED) {
    record.FailedElements[element.Key()] = element;
    if (element.IsDirectory == 0) record.HasFailedFile = 1;
  }
  if (state != TASK_STATE_DONE) return;
  if (element.IsDirectory == 0 && element.TopSpeed == 0) transferred_ = true;
  if (element.TaskIndex == 1) ReportRootDone(element);
}

// The timeline learns of a finished root. (Linux file views watch the file system: a
// downloaded root needs no notice of its own.)
void CTransportItem::ReportRootDone(const TaskElementRecord& element) {
  const TaskItemRecord& record = queued_.Item;
  TimelineEntry entry;
  entry.Upload = element.Upload;
  if (record.Conflict == CONFLICT_SUBSCRIPTION) {
    entry.Area = 2;
  } else if (record.Conflict == CONFLICT_SHARE || !record.SharePath.empty()) {
    entry.Area = 1;
  }
  entry.EntryKind = element.IsDirectory != 0 ? 2 : 1;
  entry.ParentId = element.ParentId;
  entry.Name = element.ElementName;
  entry.Id = element.ElementId;
  entry.EndTime = Untils::FormatTime(element.EndTime);
  host_.AddTimelineEntry(entry);
}

// One element came back (done: also counted as done); true when all have.
bool CTransportItem::CountBack(bool done) {
  std::lock_guard<std::mutex> queue(queueLock_);
  --runningCount_;
  if (done) ++doneCount_;
  return doneCount_ >= elementCount_;
}

bool CTransportItem::StoppedAndEmpty() {
  const int state = queued_.Item.State;
  if (state != TASK_STATE_PAUSED && state != TASK_STATE_DELETED) return false;
  {
    std::lock_guard<std::mutex> queue(queueLock_);
    if (runningCount_ != 0) return false;
  }
  TMGR_LOG(CLog::kInfo, L"CTransportItem::CommitTaskItem",
           L"暂停或取消时任务回归结束后停止任务项的执行! Status：%d，TaskItemId：%d", state, queued_.Item.TaskItemId);
  return true;
}

void CTransportItem::CommitFolders(const TaskElementRecord& element, std::int64_t delta) {
  const bool failed = element.State == TASK_STATE_FAILED;
  WalkFolders(queued_.Item.Folders, element.ElementPath, [&](FolderMap::iterator at) {
    TaskElementRecord& folder = at->second;
    folder.CompletedSize += delta;
    --folder.PendingFiles;
    if (failed) ++folder.FailedFiles;
    if (folder.PendingFiles != 0) return;
    TMGR_LOG(CLog::kInfo, L"CTransportItem::CommitTaskItem", L"该目录下的任务全部完成，提交至缓存！%s", at->first);
    folder.State = folder.FailedFiles > 0 ? TASK_STATE_FAILED_RETRY : TASK_STATE_DONE;
    host_.PublishElementState(folder);
    folder.State = TASK_STATE_DONE;
    if (folder.FailedFiles == 0) queued_.Item.Folders.erase(at);
  });
}

void CTransportItem::ShrinkFolders(const TaskElementRecord& element) {
  WalkFolders(queued_.Item.Folders, element.ElementPath, [&](FolderMap::iterator at) {
    TaskElementRecord& folder = at->second;
    folder.CompletedSize = folder.CompletedSize > element.CompletedSize ? folder.CompletedSize - element.CompletedSize : 0;
    folder.TotalSize -= element.TotalSize;
  });
}

void CTransportItem::EndItem() {
  TaskItemRecord& record = queued_.Item;
  if (record.FailedElements.empty()) {
    record.State = TASK_STATE_DONE;
    record.CompletedSize = record.TotalSize;  // every byte is there, whatever the folds counted
    record.AllInstant = transferred_ ? 0 : 1;
    for (auto& [key, folder] : record.Folders) {
      folder.State = TASK_STATE_DONE;
      host_.PublishElementState(folder);
    }
  } else {
    record.State = TASK_STATE_FAILED_RETRY;
  }
  record.EndTime = host_.Clock().UnixTime();
  TMGR_LOG(CLog::kInfo, L"CTransportItem::CommitTaskItem", L"任务项中的任务全部完成！Status：%d，TaskItemId：%d", record.State,
           record.TaskItemId);
}
