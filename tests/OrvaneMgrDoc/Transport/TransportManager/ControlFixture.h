#pragma once

#include <memory>
#include <vector>

#include "FakeTransferService.h"
#include "ManagerFixture.h"
#include "ScriptedTask.h"
#include "TaskTrees.h"
#include "Transport/TaskDispatch/CTaskDispatch.h"

// A download item of files 1..count under /dl/, each 10 bytes, its root id "r<id>".
QueuedTaskItem Download(int id, int count = 2);

// A started manager over a real dispatch queue, whose dispatch thread stays idle: the test
// runs items itself (RunItem), their file tasks kept by a pool stand-in that never runs
// them. Timed waits move the clock on at once unless advanceOnWaits_ is cleared.
class ControlTest : public ManagerTest {
 protected:
  ControlTest();
  // Stops the manager while the queue its threads post into still exists.
  ~ControlTest() override;
  void SetUp() override;

  // Enters the item into the table and its rows into user.db.
  void Record(const QueuedTaskItem& queued);
  // Recorded and waiting in the dispatch queue.
  void AddWaiting(const QueuedTaskItem& queued);
  // Recorded and running: every element handed to the pool stand-in.
  void RunItem(const QueuedTaskItem& queued);
  // The task the pool stand-in holds for an element; null when none.
  CTransportTask* PoolTask(int taskItemId, int taskIndex);

  // TASK_STATE of the item's row, -1 without one; the element rows' names of the item.
  int RowState(int taskItemId);
  std::vector<std::wstring> ElementRowNames(int taskItemId);
  int TableState(int taskItemId);
  // Announces the element to the state store as a new entry.
  void Show(const TaskElementRecord& element);

  bool advanceOnWaits_ = true;
  FakeTransferService service_;
  std::shared_ptr<TaskJournal> journal_ = std::make_shared<TaskJournal>();
  std::unique_ptr<CTaskDispatch> queue_;
  std::vector<std::unique_ptr<CTransportTask>> pool_;
};
