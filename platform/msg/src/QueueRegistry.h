#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "ThreadQueue.h"

namespace plat {

// The message queues of the threads that have one, by thread serial (never reused, unlike
// the kernel's thread ids), and the calling thread's own. A thread's queue is installed as its wait hook while it exists. The registry lock
// is a leaf.
class QueueRegistry {
 public:
  QueueRegistry() = default;
  QueueRegistry(const QueueRegistry&) = delete;
  QueueRegistry& operator=(const QueueRegistry&) = delete;

  // The calling thread's queue, created when missing.
  std::shared_ptr<ThreadQueue> EnsureCurrent();
  std::shared_ptr<ThreadQueue> Find(DWORD serial) const;
  // Unregisters the calling thread's queue, removes it as wait hook and returns it.
  std::shared_ptr<ThreadQueue> TakeCurrent();

 private:
  mutable std::mutex mutex_;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues_;
};

}  // namespace plat
