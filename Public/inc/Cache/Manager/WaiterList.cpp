/*
 * Registers and removes waiters' events under one mutex, so Notify never sets an event whose entry
 * has already gone.
 */
#include "Cache/Manager/WaiterList.h"

#include <algorithm>

WaiterList::Entry::Entry(WaiterList& list, plat::Event& event) : list_(list), event_(event) {
  std::lock_guard guard(list_.lock_);
  list_.waiters_.push_back(&event_);
}

WaiterList::Entry::~Entry() {
  std::lock_guard guard(list_.lock_);
  std::erase(list_.waiters_, &event_);
}

void WaiterList::Notify() {
  std::lock_guard guard(lock_);
  for (plat::Event* event : waiters_) event->Set();
}
