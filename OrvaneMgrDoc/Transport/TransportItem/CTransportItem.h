#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Database/TaskItemInfo.h"
#include "Transport/Records/TaskRecords.h"

class CTransportTask;
class ITransportHost;

// A running task item: gives its queued elements out one at a time to transfer tasks and
// folds their progress and their ends back into itself (sizes, speed, the folders inside
// it, the failed elements), ends the item once every element came back, and deletes the
// cloud source of a finished move download.
//
// Any thread. Locks, in this order: the commit section (held by the tasks around their own
// commit steps), the item lock (progress folds, commits, state changes, sizes), the queue
// lock (the queue, the counters and the folder parents), the running-task lock. The host is called with the item
// lock held; it never calls back into the item.
//
// Once Finished() is true nothing is left to run: whoever saw it become true (the task whose
// commit set it, or the caller of a DeleteElement that ended the item) takes the item out of
// the running item table. The item is shared: the manager's tables and every task given one
// of its elements hold it, so it goes with its last holder.
class CTransportItem {
 public:
  // host must outlive the item.
  explicit CTransportItem(ITransportHost& host);
  CTransportItem(const CTransportItem&) = delete;
  CTransportItem& operator=(const CTransportItem&) = delete;

  // Takes the record, its maps and the queue; the item is running from now.
  void InitFromQueuedItem(const QueuedTaskItem& queued);

  // The element with the lowest TaskIndex, counted as running. False when the queue is
  // empty or the item is paused or deleted.
  bool PopElement(TaskElementRecord& element);
  // An element already queued under its TaskIndex stays. True.
  bool PushElement(const TaskElementRecord& element);

  // The tasks are not owned: the worker pool frees them.
  bool AddRunningTask(int taskIndex, CTransportTask* task);
  bool RemoveRunningTask(int taskIndex);
  bool TakeRunningTask(int taskIndex, CTransportTask*& task);

  // Removes an element: a running one is cancelled (its commit counts it), a queued one is
  // dropped. Its bytes leave the item either way. False when the item holds no such element.
  bool DeleteElement(int taskIndex);

  // For the tasks, on their own thread: a progress report (after the task updated its
  // element and set ProgressDelta), and the end of its last run (the element's final state
  // set), which writes the element's row with the item's. Commit is false only without a
  // task. UpdateProgress leaves the row to the commit while the task's CommitFollows is set.
  bool UpdateProgress(CTransportTask& task);
  bool CommitTaskItem(CTransportTask* task);

  // 2 pauses the running tasks and puts their elements back into the queue; 3 cancels them.
  void SetTaskItemState(int state);
  // Deletes the cloud source of a finished move download; false when the delete failed.
  bool CompareCutTaskItem();
  // Writes the item's whole row; the store's result.
  bool SaveItemRow();
  // Bytes the service already held of an interrupted upload; never below 0.
  void AdjustCompleted(std::int64_t delta);
  // The bytes a resumed download already holds; kept within 0..TotalSize.
  void SetCompletedSize(std::int64_t size);
  // The local file of element changed size since it was queued: its completed bytes leave
  // the item (and become 0) and its new size replaces formerTotalSize.
  void ResizeElement(TaskElementRecord& element, std::int64_t formerTotalSize);
  // ItemSpeed and SpeedText from the speeds of the running elements.
  void RecomputeSpeed();
  // What a folder task wrote into the rows of the elements under folderKey (their
  // ELEMENT_PATH): the folder's id and the share path below it. The element tasks take it
  // from here instead of reading their rows again; false when no folder task wrote one.
  void SetFolderParent(const std::wstring& folderKey, const std::wstring& parentId, const std::wstring& sharePath);
  bool FolderParent(const std::wstring& folderKey, std::wstring& parentId, std::wstring& sharePath);

  // Copies for the manager's tables, its totals and its pause.
  TaskItemRecord Record();
  QueuedTaskItem Queued();
  int State();
  double ItemSpeed();
  bool Finished() const { return finished_; }
  // The commit section, for the tasks' commit steps; taken before any lock of the item.
  std::recursive_mutex& CommitSection() { return commitSection_; }

 private:
  // With the item lock held.
  bool WriteRow();
  void WriteRowsOfCommit(const TaskElementRecord& element);
  void RecomputeSpeedLocked();
  void AddCompleted(std::int64_t delta);
  bool IsRunning(int taskIndex, const CTransportTask& task);
  void FoldFolderProgress(const TaskElementRecord& element, std::int64_t delta);
  bool CommitRun(const CTransportTask& task, const TaskElementRecord& element);
  void CommitOutcome(const TaskElementRecord& element, std::int64_t delta);
  void ReportRootDone(const TaskElementRecord& element);
  bool CountBack(bool done);
  bool StoppedAndEmpty();
  void CommitFolders(const TaskElementRecord& element, std::int64_t delta);
  void ShrinkFolders(const TaskElementRecord& element);
  void EndItem();
  void PauseRunningTasks();
  void CancelRunningTasks();
  bool IsMoveDownload() const;
  // Without the item lock.
  void Finish();

  ITransportHost& host_;
  QueuedTaskItem queued_;  // the record under the item lock, the queue under the queue lock
  std::mutex queueLock_;
  std::atomic<bool> finished_{false};
  int elementCount_ = 0;  // the three counters under the queue lock
  int doneCount_ = 0;
  int runningCount_ = 0;
  std::mutex itemLock_;
  std::recursive_mutex commitSection_;
  std::map<std::wstring, double> speedByElement_;  // under the item lock
  double itemSpeed_ = 0;
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> folderParents_;  // under the queue lock
  std::map<int, CTransportTask*> runningTasks_;
  std::mutex runningTaskLock_;
  bool transferred_ = false;  // under the item lock
  // The row as this item last wrote it (when rowWritten_), under the item lock.
  tagTaskItemInfo writtenRow_;
  bool rowWritten_ = false;
};
