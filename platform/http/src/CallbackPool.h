#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "plat/Thread.h"

#include "plat/WinTypes.h"

namespace plat::http {

// The threads that run completions: started as jobs arrive while none is idle, up to a
// cap, and kept until Stop, which joins them within its bound. Each thread holds the pool's
// state, so a thread that outlives its pool (still inside a slow job, or the pool destroyed
// on it) ends safely later, counted by the detached-worker registry. The pool's lock is a
// leaf; no job runs under it, and no thread is joined under it.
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
  // and been joined (the calling one excepted when it is a pool thread); false when ms
  // passed first.
  bool Stop(DWORD ms);

 private:
  struct State;
  static void Work(const std::shared_ptr<State>& state);
  // Starts one more pool thread; under the state's lock.
  void StartThread();

  std::shared_ptr<State> state_;
  std::vector<std::unique_ptr<Thread>> threads_;  // under the state's lock
};

}  // namespace plat::http
