#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Transport/Records/ITransportHost.h"
#include "Transport/Records/TaskRecords.h"

// Binds task to the first element of queued as the dispatch thread does: item becomes a
// running item of its own made from queued, the element is popped from it, and the task,
// set up with that copy, is registered as running in it. Item is CTransportItem, which the
// support library does not link.
template <class Item, class Task>
void RunInOwnItem(std::shared_ptr<Item>& item, ITransportHost& host, const QueuedTaskItem& queued, Task& task) {
  item = std::make_shared<Item>(host);
  item->InitFromQueuedItem(queued);
  TaskElementRecord popped;
  EXPECT_TRUE(item->PopElement(popped));
  task.Init(popped, item);
  item->AddRunningTask(popped.TaskIndex, &task);
}
