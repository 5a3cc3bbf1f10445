#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "Transport/Records/TaskRecords.h"
#include "plat/Event.h"

class ITransportHost;

// The task items that are not running, each with the queue of its elements not yet
// started: the waiting items, taken in the order of their ids, and the items the user
// paused. An item is in one of the two at most, with State 0 while it waits and 2 while it
// is paused.
//
// Any thread. The waiting lock is taken before the paused lock. The host's tables, rows and
// views are called with these locks held; the host never calls back in here.
class CTaskDispatch {
 public:
  // host must outlive the queue; its clock runs the pop's wait.
  explicit CTaskDispatch(ITransportHost& host);
  CTaskDispatch(const CTaskDispatch&) = delete;
  CTaskDispatch& operator=(const CTaskDispatch&) = delete;

  // The process's queue, made over host on the first call; later calls return it and do not
  // look at their host.
  static CTaskDispatch& GetInstance(ITransportHost& host);

  // Adds a waiting item and wakes the pop; an item already waiting under the id stays and
  // the copy is dropped. True.
  bool AddTaskItem(const QueuedTaskItem& item);
  // Waits without time-out until an item whose State is 0 or a broken entry (no elements, id
  // 0 or below) is queued, or an entry lost its last element, then takes the item with the
  // lowest id whose State is 0. Items
  // whose State is not 0 are passed over and never end the wait. False when a broken entry
  // was dropped instead, when the item went before the pop took it, and, at once, once Stop
  // was called.
  bool TaskItem_wait_and_pop(QueuedTaskItem& item);
  // For the owner of the popping thread: ends the pop's waits for good.
  void Stop();

  bool FindAndDelTaskItem(int taskItemId);
  bool FindAndDelTaskElementOfTaskItem(int taskItemId, int taskIndex);
  // With all, every waiting item (true when none waits; the views' notices join the host's
  // pause batch, which the caller flushes); else the one id, false when it does not wait.
  bool PauseTaskItem(int taskItemId, bool all);
  // Adds a paused item; an item already paused under the id stays. True.
  bool AddPauseTaskItem(const QueuedTaskItem& item);
  // With all, every paused item, then the host's resume batch is flushed; else the one id,
  // false when it is not paused. An item with nothing left to run ends instead.
  bool ResumeTaskItem(int taskItemId, bool all);
  bool FindAndDelPauseTaskItemMap(int taskItemId);
  bool FindAndDelTaskElementOfPauseTaskItem(int taskItemId, int taskIndex);

  // The task count and the time left: how many items wait, and their TotalSize together.
  std::size_t WaitingCount();
  std::int64_t WaitingBytes();

 private:
  using ItemMap = std::map<int, QueuedTaskItem>;

  bool AwaitWaiting();
  // Under the waiting lock: some entry waits (State 0) or is broken.
  bool HasTakeable() const;
  // Under the waiting lock (and the paused lock for the moves).
  void PutWaiting(const QueuedTaskItem& item, bool replace);
  void PutPaused(const QueuedTaskItem& item, bool replace);
  ItemMap::iterator PauseWaiting(ItemMap::iterator at, bool batch);
  ItemMap::iterator ResumePaused(ItemMap::iterator at, bool batch);
  void EndEmptied(TaskItemRecord& item);

  ITransportHost& host_;
  ItemMap waiting_;
  std::mutex waitingLock_;
  plat::Event added_{plat::Event::Mode::Auto};
  ItemMap paused_;
  std::mutex pausedLock_;
  std::int64_t waitingBytes_ = 0;  // under the waiting lock
  plat::Event stop_{plat::Event::Mode::Manual};
};
