#pragma once

#include <deque>
#include <memory>

#include "plat/Clock.h"
#include "plat/CriticalSection.h"
#include "plat/Event.h"
#include "plat/Thread.h"

class CTaskItem;
class CUpDownloadSetter;
class ICatalogEditService;

// The queue of catalogue edit tasks and the one worker thread that executes them in the
// order they were pushed. The worker never waits for a reply: it issues a task's call and
// takes the next, so the calls of consecutive tasks overlap.
//
// Ownership: the queue holds tasks it does not own (the manager's task list owns them).
// After Execute the worker never touches a task again, except that one answering
// NoResultWanted is destroyed by the worker. service and clock must outlive the object.
// Threads: PushTask and PopTask from any thread (queue lock, innermost); Start and Stop from
// the owner.
class CCacheUtils {
 public:
  explicit CCacheUtils(ICatalogEditService& service, CUpDownloadSetter* transferSetter = nullptr,
                       plat::Clock& clock = plat::SystemClock());
  virtual ~CCacheUtils();  // Stop(kStopWaitMs)
  CCacheUtils(const CCacheUtils&) = delete;
  CCacheUtils& operator=(const CCacheUtils&) = delete;

  static constexpr plat::DWORD kStopWaitMs = 5000;

  // Starts the worker once; false when it runs already or could not start.
  bool Start();
  // Asks the worker to end after its current task and waits at most ms (real time) for it;
  // true when it ended. Tasks still queued are never executed, nor marked issued.
  bool Stop(plat::DWORD ms);

  // Every task pushed from then on sets signal once it is done (CTaskItem::SetDoneSignal).
  // Before the first PushTask.
  void SetDoneSignal(std::shared_ptr<plat::Event> signal) { doneSignal_ = std::move(signal); }
  void PushTask(CTaskItem* task);
  // The front task, taken out of the queue and marked issued; null when the queue is empty.
  CTaskItem* PopTask();
  // Executes the front task, if any (worker thread).
  void ProcessOne();

  // The transfer-state setter of this cache; null when the cache type has none.
  CUpDownloadSetter* TransferSetter() const { return transferSetter_; }

 private:
  void Run(plat::StopSignal& stop);

  ICatalogEditService& service_;
  CUpDownloadSetter* const transferSetter_;
  plat::Clock& clock_;
  plat::CriticalSection queueLock_;
  std::deque<CTaskItem*> queue_;
  std::shared_ptr<plat::Event> doneSignal_;
  plat::Event pushed_{plat::Event::Mode::Auto};
  plat::Thread worker_{"CacheUtils"};
};
