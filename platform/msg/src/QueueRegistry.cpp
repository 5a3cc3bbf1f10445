/*
 * Gives a thread its message queue on first demand and ends it with the thread. The owner reaches
 * its queue through a thread-local slot without locking, while Find looks up a thread's queue by
 * serial in the locked map.
 */
#include "QueueRegistry.h"

#include "plat/Thread.h"
#include "plat/msg/MessageLoop.h"

namespace plat {

namespace {

// Ends the thread's queue when the thread ends.
struct QueueSlot {
  QueueSlot() = default;
  ~QueueSlot() {
    if (queue) DetachThreadQueue();
  }
  QueueSlot(const QueueSlot&) = delete;
  QueueSlot& operator=(const QueueSlot&) = delete;

  std::shared_ptr<ThreadQueue> queue;
};

thread_local QueueSlot t_slot;

}  // namespace

std::shared_ptr<ThreadQueue> QueueRegistry::EnsureCurrent() {
  if (t_slot.queue) return t_slot.queue;
  auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadSerial(), GetCurrentThreadId());
  {
    std::lock_guard lock(mutex_);
    queues_[queue->Serial()] = queue;
  }
  t_slot.queue = queue;
  SetThreadWaitHook(queue.get());
  return queue;
}

std::shared_ptr<ThreadQueue> QueueRegistry::Find(DWORD serial) const {
  std::lock_guard lock(mutex_);
  auto it = queues_.find(serial);
  return it == queues_.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadQueue> QueueRegistry::TakeCurrent() {
  // Emptying the slot first means its destructor finds nothing left to detach when the thread ends
  // later.
  auto queue = std::move(t_slot.queue);
  if (!queue) return nullptr;
  // The hook is a bare pointer that keeps nothing alive, so it goes before the caller can drop the
  // last reference. A different hook installed since then stays.
  if (CurrentThreadWaitHook() == queue.get()) SetThreadWaitHook(nullptr);
  std::lock_guard lock(mutex_);
  queues_.erase(queue->Serial());
  return queue;
}

}  // namespace plat
