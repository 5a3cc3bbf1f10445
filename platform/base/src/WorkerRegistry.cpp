#include "plat/WorkerRegistry.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/Thread.h"
#include "plat/Tick.h"

namespace plat {

namespace {

struct Registry {
  std::mutex lock;
  std::vector<std::shared_ptr<Event>> running;

  void Prune() {
    std::erase_if(running, [](const std::shared_ptr<Event>& e) { return e->IsSet(); });
  }
};

// Leaked on purpose: detached threads may still touch it during static destruction.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void AdoptDetached(std::shared_ptr<Event> done) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  r.Prune();
  r.running.push_back(std::move(done));
}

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
    AdoptDetached(done);
    t.detach();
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
    std::vector<std::shared_ptr<Event>> snapshot;
    {
      Registry& r = TheRegistry();
      std::lock_guard lock(r.lock);
      r.Prune();
      snapshot = r.running;
    }
    if (snapshot.empty()) return true;
    std::uint64_t spent = GetTickCount64() - start;
    if (ms != INFINITE && spent >= ms) return false;
    DWORD left = ms == INFINITE ? INFINITE : static_cast<DWORD>(ms - spent);
    if (snapshot.front()->Wait(left) != WAIT_OBJECT_0) return false;
  }
}

std::size_t DetachedWorkerCount() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.lock);
  r.Prune();
  return r.running.size();
}

}  // namespace plat
