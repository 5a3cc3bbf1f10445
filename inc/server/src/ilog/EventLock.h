#pragma once

#include "plat/Event.h"

// A scoped hold of an auto-reset event used as a lock (set = free). The constructor waits
// at most ms; the guarded steps must run only when Held(), since a wait that ran out holds
// nothing. The destructor sets the event again only when it was had.
class CEventLock {
 public:
  CEventLock(plat::Event& event, plat::DWORD ms);
  ~CEventLock();
  CEventLock(const CEventLock&) = delete;
  CEventLock& operator=(const CEventLock&) = delete;

  bool Held() const { return held_; }

 private:
  plat::Event& event_;
  bool held_;
};
