#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "CmdManager/TaskEvent.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/WinTypes.h"

// An entry removed in a file view whose task element is to be deleted; only the id is read.
using DelTaskElementRequest = ShareDelRequest;

constexpr plat::UINT WM_TMGR_NOTHING = 0x401;
constexpr plat::UINT WM_TMGR_DEL_TASK_ELEMENT = 0x402;
constexpr plat::UINT WM_TMGR_REFRESH_TOTALS = 0x403;
constexpr plat::UINT WM_TMGR_RETRY_FAILED = 0x404;

// The transfer manager's event thread: other threads post it the work that must not run on
// their own thread. Its messages are handled one at a time, in posting order, on the thread.
//
// Any thread may queue and post. The lock guards the request queue and the message queue
// only; no handler runs under it.
class CTMgrEventProcesser {
 public:
  struct Handlers {
    std::function<void(std::vector<DelTaskElementRequest>)> delTaskElements;  // 0x402
    std::function<void()> refreshTotals;                                      // 0x403
    std::function<void()> retryFailed;                                        // 0x404
  };

  // The clock must outlive the thread; an empty handler does nothing.
  CTMgrEventProcesser(Handlers handlers, plat::Clock& clock);
  ~CTMgrEventProcesser();
  CTMgrEventProcesser(const CTMgrEventProcesser&) = delete;
  CTMgrEventProcesser& operator=(const CTMgrEventProcesser&) = delete;

  // Start and Stop: the owner's thread.
  bool Start();
  // Asks the thread to end after the message it handles now and joins it within ms; the
  // messages not yet handled are dropped. False when it did not end in time.
  bool Stop(plat::DWORD ms = plat::Thread::kDestroyWaitMs);

  // Appends copies of the requests, in order; 0x402 then hands them to their handler.
  void QueueDelTaskEvents(const std::vector<DelTaskElementRequest>& requests);
  // Queues a message for the thread; false for a code outside 0x401-0x404 or when the thread
  // does not run.
  bool PostThreadMessage(plat::UINT message);

 private:
  void Run(plat::StopSignal& stop);
  void Handle(plat::UINT message);
  void OnDelTaskElement();

  const Handlers handlers_;
  plat::Clock& clock_;
  std::mutex lock_;
  std::vector<DelTaskElementRequest> requests_;
  std::deque<plat::UINT> messages_;
  plat::Event posted_{plat::Event::Mode::Auto};
  std::atomic<bool> accepting_{false};
  plat::Thread thread_{"TMgrEventProc"};
};
