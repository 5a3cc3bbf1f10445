#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "FakeTransferService.h"
#include "FakeTransportHost.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportTask/CTransportTask.h"

// A transfer task that moves nothing itself: the harness sets its element, progress delta
// and speed and calls the item as a real task would.
class StubTask : public CTransportTask {
 public:
  using CTransportTask::CTransportTask;
  bool Run() override { return true; }
};

// A running item over the fake manager, fed as the manager and the tasks feed it. Start and
// the task calls may run on several threads at once.
class ItemHarness {
 public:
  // The item's row is written before it starts.
  explicit ItemHarness(const QueuedTaskItem& queued);

  // Pops the next element and registers a task for it, as the dispatch thread does; null
  // when the item gives none.
  StubTask* Start();
  // delta more bytes done at speed bytes per second.
  void Progress(StubTask& task, std::int64_t delta, double speed = 0);
  // The end of the task's last run in state, with delta bytes not yet folded.
  void Commit(StubTask& task, int state, std::int64_t delta = 0, int topSpeed = 0);
  StubTask& Task(int taskIndex);
  tagTaskItemInfo Row();

  FakeTransportHost host;
  FakeTransferService service;
  CTransportItem item{host};

 private:
  std::mutex lock_;
  std::map<int, std::unique_ptr<StubTask>> tasks_;
};
