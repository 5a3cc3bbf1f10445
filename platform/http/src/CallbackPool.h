#pragma once

#include <functional>
#include <memory>

#include "plat/WinTypes.h"

namespace plat::http {

// The threads that run completions: started as jobs arrive while none is idle, up to a
// cap, and kept until Stop. Each thread holds the pool's state, so a thread that outlives
// its pool (still inside a slow job) ends safely later. The pool's lock is a leaf; no job
// runs under it.
class CallbackPool {
 public:
  static constexpr int kMaxThreads = 8;

  CallbackPool();
  ~CallbackPool();  // Stop with the default wait
  CallbackPool(const CallbackPool&) = delete;
  CallbackPool& operator=(const CallbackPool&) = delete;

  // Queues job for a pool thread. false when the pool is stopping or no thread could be
  // had: the caller then runs the job itself.
  bool Post(std::function<void()> job);
  // Takes no more jobs; the queued ones still run. True once every pool thread has ended
  // (the calling one excepted when it is a pool thread); false when ms passed first.
  bool Stop(DWORD ms);

 private:
  struct State;
  static void Work(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
};

}  // namespace plat::http
