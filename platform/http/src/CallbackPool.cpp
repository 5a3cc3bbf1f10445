#include "CallbackPool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "plat/Clock.h"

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

// The idle thread is woken after the lock is let go, so that it does not wake only to
// wait for the lock.
bool CallbackPool::Post(std::function<void()> job) {
  State& s = *state_;
  {
    std::lock_guard lock(s.lock);
    if (s.stopping) return false;
    if (s.idle <= static_cast<int>(s.jobs.size()) && s.threads < kMaxThreads) StartThread();
    if (s.threads == 0) return false;
    s.jobs.push_back(std::move(job));
  }
  s.wake.notify_one();
  return true;
}

// The new thread waits for the lock before it looks at the state.
void CallbackPool::StartThread() {
  auto thread = std::make_unique<Thread>("http-callback");
  if (!thread->Start([state = state_](StopSignal&) { Work(state); })) return;
  ++state_->threads;
  threads_.push_back(std::move(thread));
}

bool CallbackPool::Stop(DWORD ms) {
  State& s = *state_;
  Clock& clock = SystemClock();  // a shutdown bound: real time
  const std::uint64_t begin = clock.TickCount64();
  std::vector<std::unique_ptr<Thread>> threads;
  bool ended = false;
  {
    std::unique_lock lock(s.lock);
    s.stopping = true;
    s.wake.notify_all();
    const int self = t_currentPool == &s ? 1 : 0;
    ended = s.ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return s.threads <= self; });
    threads = std::move(threads_);
  }
  // A thread that has not ended (the calling one among them) stays for the destructor.
  std::vector<std::unique_ptr<Thread>> running;
  for (std::unique_ptr<Thread>& thread : threads) {
    const std::uint64_t spent = clock.TickCount64() - begin;
    if (!thread->Join(spent >= ms ? 0 : ms - static_cast<DWORD>(spent))) running.push_back(std::move(thread));
  }
  std::lock_guard lock(s.lock);
  for (std::unique_ptr<Thread>& thread : running) threads_.push_back(std::move(thread));
  return ended && running.size() <= static_cast<std::size_t>(t_currentPool == &s ? 1 : 0);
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
