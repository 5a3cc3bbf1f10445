#include "CallbackPool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "plat/WorkerRegistry.h"

namespace plat::http {

namespace {
constexpr DWORD kDefaultStopMs = 5000;
}

struct CallbackPool::State {
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable ended;
  std::deque<std::function<void()>> jobs;
  int threads = 0;
  int idle = 0;
  bool stopping = false;
};

namespace {
thread_local const void* t_currentPool = nullptr;
}

CallbackPool::CallbackPool() : state_(std::make_shared<State>()) {}

CallbackPool::~CallbackPool() { Stop(kDefaultStopMs); }

bool CallbackPool::Post(std::function<void()> job) {
  State& s = *state_;
  std::unique_lock lock(s.lock);
  if (s.stopping) return false;
  if (s.idle <= static_cast<int>(s.jobs.size()) && s.threads < kMaxThreads) {
    ++s.threads;
    lock.unlock();
    const bool started = RunDetached("http-callback", [state = state_] { Work(state); });
    lock.lock();
    if (!started) --s.threads;
  }
  if (s.threads == 0) return false;
  s.jobs.push_back(std::move(job));
  s.wake.notify_one();
  return true;
}

bool CallbackPool::Stop(DWORD ms) {
  State& s = *state_;
  std::unique_lock lock(s.lock);
  s.stopping = true;
  s.wake.notify_all();
  const int self = t_currentPool == &s ? 1 : 0;
  return s.ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return s.threads <= self; });
}

void CallbackPool::Work(const std::shared_ptr<State>& state) {
  t_currentPool = state.get();
  State& s = *state;
  std::unique_lock lock(s.lock);
  for (;;) {
    ++s.idle;
    s.wake.wait(lock, [&] { return !s.jobs.empty() || s.stopping; });
    --s.idle;
    if (s.jobs.empty()) break;
    std::function<void()> job = std::move(s.jobs.front());
    s.jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what the job held may own the pool: let go of it outside the lock
    lock.lock();
  }
  --s.threads;
  s.ended.notify_all();
}

}  // namespace plat::http
