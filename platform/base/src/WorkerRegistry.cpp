#include "plat/WorkerRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/Thread.h"
#include "plat/Tick.h"

namespace plat {

namespace {

// A worker's body has ended when done is set; its thread (when it has one here) still runs
// the thread-local destructors of the libraries it used, so it is joined before the worker
// leaves the registry. Exit handlers must not run beside those destructors.
struct Worker {
  std::shared_ptr<Event> done;
  std::thread thread;
};

struct Registry {
  std::mutex lock;
  std::vector<Worker> running;

  // Takes the ended workers out; the caller joins them without the lock.
  std::vector<Worker> TakeEnded() {
    std::vector<Worker> ended;
    std::lock_guard guard(lock);
    for (auto it = running.begin(); it != running.end();) {
      if (it->done->IsSet()) {
        ended.push_back(std::move(*it));
        it = running.erase(it);
      } else {
        ++it;
      }
    }
    return ended;
  }

  void Prune() {
    for (Worker& w : TakeEnded()) {
      if (w.thread.joinable()) w.thread.join();
    }
  }

  void Add(Worker worker) {
    Prune();
    std::lock_guard guard(lock);
    running.push_back(std::move(worker));
  }
};

// Leaked on purpose: detached threads may still touch it during static destruction. At
// exit the workers that have ended are joined, before the exit handlers registered earlier
// (the libraries' own clean-ups) run.
Registry& TheRegistry() {
  static Registry* registry = [] {
    std::atexit([] { TheRegistry().Prune(); });
    return new Registry;
  }();
  return *registry;
}

}  // namespace

void AdoptDetached(std::shared_ptr<Event> done) { TheRegistry().Add(Worker{std::move(done), std::thread()}); }

bool RunDetached(const std::string& name, std::function<void()> fn, DWORD* threadId) {
  auto done = std::make_shared<Event>(Event::Mode::Manual);
  auto started = std::make_shared<Event>(Event::Mode::Manual);
  auto id = std::make_shared<DWORD>(0);
  try {
    std::thread t([done, started, id, name, fn = std::move(fn)]() mutable {
      if (!name.empty()) SetCurrentThreadName(name);
      *id = GetCurrentThreadId();
      started->Set();
      fn();
      fn = nullptr;  // what the body held is released before the worker counts as ended
      done->Set();
    });
    TheRegistry().Add(Worker{done, std::move(t)});
  } catch (const std::system_error&) {
    return false;
  }
  if (threadId != nullptr) {
    started->Wait(INFINITE);  // the thread's first statements, before its body
    *threadId = *id;
  }
  return true;
}

bool WaitForDetachedWorkers(DWORD ms) {
  const std::uint64_t start = GetTickCount64();
  for (;;) {
    Registry& r = TheRegistry();
    r.Prune();
    std::shared_ptr<Event> first;
    {
      std::lock_guard lock(r.lock);
      if (r.running.empty()) return true;
      first = r.running.front().done;
    }
    std::uint64_t spent = GetTickCount64() - start;
    if (ms != INFINITE && spent >= ms) return false;
    DWORD left = ms == INFINITE ? INFINITE : static_cast<DWORD>(ms - spent);
    if (first->Wait(left) != WAIT_OBJECT_0) return false;
  }
}

std::size_t DetachedWorkerCount() {
  Registry& r = TheRegistry();
  r.Prune();
  std::lock_guard lock(r.lock);
  return r.running.size();
}

}  // namespace plat
