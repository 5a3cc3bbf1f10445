#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {

// An event object in the Win32 sense. An auto-reset event releases one waiter per Set and
// resets itself; a manual-reset event stays set, releasing every waiter, until Reset.
//
// Each event has its own lock, the innermost lock of the process: nothing else is taken
// while it is held. A wait for several events takes their locks in address order. Set wakes
// only what it can release: every waiter of a manual-reset event, the first waiter of an
// auto-reset one (a waiter that cannot use it hands the wake on to the next). Set wakes
// after it has released the lock, so the woken thread does not at once block on it.
class ORVANE_EXPORT Event {
 public:
  enum class Mode { Auto, Manual };

  explicit Event(Mode mode = Mode::Auto, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;

  // WAIT_OBJECT_0 when signalled (an auto-reset event is consumed), WAIT_TIMEOUT otherwise.
  // On a thread with a wait hook (a thread that owns windows), messages sent to the thread
  // from other threads are served while it waits.
  DWORD Wait(DWORD ms = INFINITE);

 private:
  friend struct EventAccess;
  friend class EventSet;
  struct Waiter;

  mutable std::mutex mutex_;
  const Mode mode_;
  bool set_;
  std::vector<std::shared_ptr<Waiter>> waiters_;  // in the order they came
};

// Waits for any (WAIT_OBJECT_0 + index of the first set one) or for all of the events
// (WAIT_OBJECT_0; auto-reset events are consumed together, only once all are set).
// WAIT_TIMEOUT when the time runs out, WAIT_FAILED for an empty list.
// serveSent: on a thread with a wait hook, serve cross-thread sent messages while waiting.
ORVANE_EXPORT DWORD WaitForMultiple(std::span<Event* const> events, bool waitAll, DWORD ms, bool serveSent = true);
ORVANE_EXPORT DWORD WaitForMultiple(std::initializer_list<Event*> events, bool waitAll, DWORD ms,
                                    bool serveSent = true);

// Installed by the message layer on threads that own windows: while such a thread waits on
// an event, messages sent to it by other threads must still be served, or the sender and
// the waiter deadlock. The hook lives as long as it is installed.
class ThreadWaitHook {
 public:
  virtual ~ThreadWaitHook() = default;
  // Set (auto-reset) whenever a sent message is queued for the thread.
  virtual Event& SentSignal() = 0;
  // Runs the queued sent messages on the calling (owner) thread.
  virtual void ServeSent() = 0;
};

ORVANE_EXPORT void SetThreadWaitHook(ThreadWaitHook* hook);  // for the calling thread; nullptr removes
ORVANE_EXPORT ThreadWaitHook* CurrentThreadWaitHook();

}  // namespace plat
