/*
 * Drives one transport item by hand: Start takes an element and registers a stub task for it,
 * Progress and Commit change that task's element and report to the item. The element lock is
 * released before the item is called.
 */
#include "ItemHarness.h"

#include <gtest/gtest.h>

#include "Transport/Records/TaskRows.h"

ItemHarness::ItemHarness(const QueuedTaskItem& queued) {
  host.TaskItemTable().Insert(ItemToRow(queued.Item));
  item.InitFromQueuedItem(queued);
}

StubTask* ItemHarness::Start() {
  TaskElementRecord element;
  if (!item.PopElement(element)) return nullptr;
  auto task = std::make_unique<StubTask>(host, service);
  task->Init(element, std::shared_ptr<CTransportItem>(std::shared_ptr<void>(), &item));  // the harness owns it
  task->InitRunState();
  StubTask* started = task.get();
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Starting the same index again destroys its earlier task, so old pointers and references to
    // it dangle.
    tasks_[element.TaskIndex] = std::move(task);
  }
  item.AddRunningTask(element.TaskIndex, started);
  return started;
}

void ItemHarness::Progress(StubTask& task, std::int64_t delta, double speed) {
  {
    std::lock_guard<std::mutex> hold(task.ElementLock);
    task.Element.State = TASK_STATE_RUNNING;
    task.Element.CompletedSize += delta;
  }
  task.ProgressDelta = delta;
  task.Speed = speed;
  item.UpdateProgress(task);
  task.ProgressDelta = 0;
}

void ItemHarness::Commit(StubTask& task, int state, std::int64_t delta, int topSpeed) {
  {
    std::lock_guard<std::mutex> hold(task.ElementLock);
    task.Element.State = state;
    task.Element.CompletedSize += delta;
    task.Element.TopSpeed = topSpeed;
    task.Element.EndTime = host.clock.UnixTime();
  }
  task.ProgressDelta = delta;
  item.CommitTaskItem(&task);
  // Cleared so the same bytes are not reported twice: Progress of 40, then Commit of 60, reports
  // 40 and 60 and leaves the element at 100.
  task.ProgressDelta = 0;
}

StubTask& ItemHarness::Task(int taskIndex) {
  std::lock_guard<std::mutex> hold(lock_);
  // An index that was never started throws std::out_of_range.
  return *tasks_.at(taskIndex);
}

tagTaskItemInfo ItemHarness::Row() {
  tagTaskItemInfo row;
  row.TASK_ITEM_ID = item.Record().TaskItemId;
  EXPECT_TRUE(host.TaskItemTable().GetById(row));
  return row;
}
