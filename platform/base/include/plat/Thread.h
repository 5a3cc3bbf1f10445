#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Export.h"

namespace plat {

// What a thread body sees of its owner's stop request.
class StopSignal {
 public:
  bool Requested() const { return requested_.load(std::memory_order_acquire); }
  // Sleeps up to ms of the clock; true as soon as a stop is requested (at once, without
  // touching the clock, when it already was).
  bool WaitFor(DWORD ms, Clock& clock) { return Requested() || clock.Wait(event_, ms) || Requested(); }
  bool WaitFor(DWORD ms) { return WaitFor(ms, SystemClock()); }
  Event& StopEvent() { return event_; }

 private:
  friend class Thread;
  std::atomic<bool> requested_{false};
  Event event_{Event::Mode::Manual};
};

// A thread with an owner. The owner asks it to stop and joins it with a bounded wait; a
// thread is never killed. If the owner is destroyed while the body is still running past
// the bound, the thread is handed to the detached-worker registry so shutdown can still
// wait for it.
class ORVANE_EXPORT Thread {
 public:
  using Body = std::function<void(StopSignal&)>;

  explicit Thread(std::string name = {});
  ~Thread();  // RequestStop, then Join(kDestroyWaitMs)
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  static constexpr DWORD kDestroyWaitMs = 5000;

  // Starts the body; false if it already runs or the system refused a thread.
  bool Start(Body body);
  void RequestStop();
  bool StopRequested() const;
  // True once the thread has ended (or never ran); false when ms passed first.
  bool Join(DWORD ms = INFINITE);
  bool Running() const;
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  struct State;
  std::string name_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

// Names the calling thread for debuggers and crash logs (at most 15 bytes are kept).
ORVANE_EXPORT void SetCurrentThreadName(const std::string& name);

// The Linux thread id, as the client's logs print it. The kernel gives the id of an ended
// thread to a later one.
ORVANE_EXPORT DWORD GetCurrentThreadId();

// The calling thread's serial: a process-unique id given on the thread's first call from a
// counter that only grows, so it is never reused (never 0). Thread message queues are
// addressed by it (PostThreadMessage).
ORVANE_EXPORT DWORD GetCurrentThreadSerial();
ORVANE_EXPORT DWORD GetCurrentProcessId();

}  // namespace plat
