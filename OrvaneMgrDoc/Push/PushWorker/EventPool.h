#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "plat/Event.h"

// The events of the push workers, kept for reuse: manual-reset events, not set when taken.
// One pool per process, made on first use; the events it holds are freed at exit. Any
// thread; its lock is taken alone.
class EventPool {
 public:
  static EventPool& Instance();

  EventPool() = default;
  EventPool(const EventPool&) = delete;
  EventPool& operator=(const EventPool&) = delete;

  // A pooled event, or a new one when the pool is empty.
  std::unique_ptr<plat::Event> Take();
  // Resets the event and keeps it for a later Take; a null one is ignored.
  void Give(std::unique_ptr<plat::Event> event);
  std::size_t Pooled() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<plat::Event>> events_;
};
