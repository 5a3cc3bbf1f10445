#include "plat/Event.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "plat/Tick.h"

namespace plat {

// One lock guards the state of every event; waits for several events are then atomic
// without a lock order between events. Event traffic in the client is light.
namespace {
std::mutex& EventLock() {
  static std::mutex lock;
  return lock;
}
thread_local ThreadWaitHook* t_waitHook = nullptr;
}  // namespace

struct Event::Waiter {
  std::condition_variable cv;
};

struct EventAccess {
  using WaiterT = Event::Waiter;

  static bool Ready(std::span<Event* const> events, bool waitAll, size_t* index) {
    if (waitAll) {
      bool all = std::all_of(events.begin(), events.end(), [](Event* e) { return e->set_; });
      if (all) {
        for (Event* e : events) Consume(e);
        *index = 0;
      }
      return all;
    }
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i]->set_) {
        Consume(events[i]);
        *index = i;
        return true;
      }
    }
    return false;
  }
  static void Consume(Event* e) {
    if (e->mode_ == Event::Mode::Auto) e->set_ = false;
  }
  static void Attach(std::span<Event* const> events, Event::Waiter* w) {
    for (Event* e : events) e->waiters_.push_back(w);
  }
  static void Detach(std::span<Event* const> events, Event::Waiter* w) {
    for (Event* e : events) std::erase(e->waiters_, w);
  }
};

Event::Event(Mode mode, bool initiallySet) : mode_(mode), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  std::lock_guard lock(EventLock());
  set_ = true;
  for (Waiter* w : waiters_) w->cv.notify_all();
}

void Event::Reset() {
  std::lock_guard lock(EventLock());
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(EventLock());
  return set_;
}

DWORD Event::Wait(DWORD ms) {
  Event* self = this;
  return WaitForMultiple(std::span<Event* const>(&self, 1), false, ms, true);
}

namespace {

constexpr DWORD kAlerted = 0xFFFFFFFEu;

// Waits until the events are ready (any or all) or, when given, the alert event is set.
// The events are checked before the alert so that a ready wait is never lost to it.
DWORD WaitCore(std::span<Event* const> events, bool waitAll, Event* alert, DWORD ms) {
  std::unique_lock lock(EventLock());
  size_t index = 0;
  auto check = [&]() -> DWORD {
    if (EventAccess::Ready(events, waitAll, &index)) return WAIT_OBJECT_0 + static_cast<DWORD>(index);
    Event* one = alert;
    if (alert && EventAccess::Ready(std::span<Event* const>(&one, 1), false, &index)) return kAlerted;
    return WAIT_TIMEOUT;
  };
  DWORD r = check();
  if (r != WAIT_TIMEOUT || ms == 0) return r;

  std::vector<Event*> watched(events.begin(), events.end());
  if (alert) watched.push_back(alert);
  EventAccess::WaiterT waiter;
  EventAccess::Attach(watched, &waiter);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    bool timedOut = false;
    if (ms == INFINITE) {
      waiter.cv.wait(lock);
    } else {
      timedOut = waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout;
    }
    r = check();
    if (r != WAIT_TIMEOUT || timedOut) break;
  }
  EventAccess::Detach(watched, &waiter);
  return r;
}

}  // namespace

DWORD WaitForMultiple(std::span<Event* const> events, bool waitAll, DWORD ms, bool serveSent) {
  if (events.empty()) return WAIT_FAILED;
  ThreadWaitHook* hook = serveSent ? t_waitHook : nullptr;
  if (!hook) return WaitCore(events, waitAll, nullptr, ms);

  // Serve sent messages as they come and go on waiting with the time left.
  const std::uint64_t start = GetTickCount64();
  for (;;) {
    DWORD left = INFINITE;
    if (ms != INFINITE) {
      std::uint64_t spent = GetTickCount64() - start;
      left = spent >= ms ? 0 : static_cast<DWORD>(ms - spent);
    }
    DWORD r = WaitCore(events, waitAll, &hook->SentSignal(), left);
    if (r != kAlerted) return r;
    hook->ServeSent();
  }
}

DWORD WaitForMultiple(std::initializer_list<Event*> events, bool waitAll, DWORD ms, bool serveSent) {
  return WaitForMultiple(std::span<Event* const>(events.begin(), events.size()), waitAll, ms, serveSent);
}

void SetThreadWaitHook(ThreadWaitHook* hook) { t_waitHook = hook; }

ThreadWaitHook* CurrentThreadWaitHook() { return t_waitHook; }

}  // namespace plat
