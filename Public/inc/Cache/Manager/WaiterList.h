#pragma once

#include <mutex>
#include <vector>

#include "plat/Event.h"

// Threads that wait for a condition another thread makes true (a request slot served, a
// claim given back): each waits on an event of its own, registered for as long as it
// waits, and Notify sets the event of every waiter registered at that moment. A waiter
// registers before it looks at its condition, so a change made between its look and its
// wait still wakes it.
//
// Any thread. The list's lock is taken alone (an event's lock is the only one taken under it).
class WaiterList {
 public:
  // Registers event for the entry's lifetime; the event must outlive the entry.
  class Entry {
   public:
    Entry(WaiterList& list, plat::Event& event);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   private:
    WaiterList& list_;
    plat::Event& event_;
  };

  // Sets the event of every registered waiter.
  void Notify();

 private:
  std::mutex lock_;
  std::vector<plat::Event*> waiters_;
};
