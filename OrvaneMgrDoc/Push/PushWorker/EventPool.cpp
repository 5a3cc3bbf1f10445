/*
 * Keeps returned events on a stack under a lock, so the one given back last is taken first.
 */
#include "Push/PushWorker/EventPool.h"

EventPool& EventPool::Instance() {
  static EventPool pool;
  return pool;
}

std::unique_ptr<plat::Event> EventPool::Take() {
  {
    std::lock_guard hold(lock_);
    if (!events_.empty()) {
      std::unique_ptr<plat::Event> event = std::move(events_.back());
      events_.pop_back();
      return event;
    }
  }
  return std::make_unique<plat::Event>(plat::Event::Mode::Manual);
}

void EventPool::Give(std::unique_ptr<plat::Event> event) {
  if (!event) return;
  // Cleared before it is pooled, so Take can hand it out as it is.
  event->Reset();
  std::lock_guard hold(lock_);
  events_.push_back(std::move(event));
}

std::size_t EventPool::Pooled() const {
  std::lock_guard hold(lock_);
  return events_.size();
}
