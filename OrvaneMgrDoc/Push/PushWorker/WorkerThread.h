#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

// The thread of a push client: it calls its function again and again until the function
// returns true or the owner stops it. The function sleeps through Sleep, so that a stop
// ends its sleeps at once; what else it waits for (a socket, a transfer) its owner must cut
// short itself before Stop.
//
// Its two events (done, wake) come from the EventPool while it is created and go back at
// Release. The owner calls Create, Stop and Release from one thread; the function runs on
// the worker's thread. Sleeps are measured on the clock given at construction.
class WorkerThread {
 public:
  using Function = std::function<bool(WorkerThread&)>;

  explicit WorkerThread(plat::Clock& clock = plat::SystemClock());
  ~WorkerThread();  // Release(plat::Thread::kDestroyWaitMs)
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Takes the events, clears the stop flag and starts the thread. False when a thread was
  // created and not released yet, or the system gave no thread.
  bool Create(Function function);
  // Sets the stop flag and wakes the function's sleeps, then waits (in steps of 50 ms, on
  // real time) up to ms for the loop to end. True once it has ended, or when none runs.
  bool Stop(plat::DWORD ms);
  // Stops the thread when it was created and gives the events back; false when it did not
  // end within ms (its events then stay with it).
  bool Release(plat::DWORD ms);
  bool Created() const { return done_ != nullptr; }

  // For the function, on the worker's thread:
  bool Stopping() const { return stop_.load(std::memory_order_acquire); }
  // Sleeps ms on the clock; true when a stop was asked (the sleep ends at once then).
  bool Sleep(plat::DWORD ms);
  plat::Clock& Clock() { return clock_; }

  // A pause of ms: on the worker while one runs (true when a stop was asked), else on the
  // clock (false).
  static bool Pause(WorkerThread* worker, plat::Clock& clock, plat::DWORD ms);

 private:
  void Loop();

  plat::Clock& clock_;
  Function function_;
  std::unique_ptr<plat::Event> done_;
  std::unique_ptr<plat::Event> wake_;
  std::atomic<bool> stop_{false};
  plat::Thread thread_{"push-worker"};
};
