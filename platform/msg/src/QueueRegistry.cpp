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

DWORD CurrentThreadId() {
  thread_local const DWORD id = GetCurrentThreadId();
  return id;
}

std::shared_ptr<ThreadQueue> QueueRegistry::EnsureCurrent() {
  if (t_slot.queue) return t_slot.queue;
  auto queue = std::make_shared<ThreadQueue>(CurrentThreadId());
  {
    std::lock_guard lock(mutex_);
    queues_[queue->ThreadId()] = queue;
  }
  t_slot.queue = queue;
  SetThreadWaitHook(queue.get());
  return queue;
}

std::shared_ptr<ThreadQueue> QueueRegistry::Find(DWORD threadId) const {
  std::lock_guard lock(mutex_);
  auto it = queues_.find(threadId);
  return it == queues_.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadQueue> QueueRegistry::TakeCurrent() {
  auto queue = std::move(t_slot.queue);
  if (!queue) return nullptr;
  if (CurrentThreadWaitHook() == queue.get()) SetThreadWaitHook(nullptr);
  std::lock_guard lock(mutex_);
  queues_.erase(queue->ThreadId());
  return queue;
}

}  // namespace plat
