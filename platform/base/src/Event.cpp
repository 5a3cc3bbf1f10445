#include "plat/Event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <utility>

#include "plat/Tick.h"

namespace plat {

namespace {
thread_local ThreadWaitHook* t_waitHook = nullptr;
}  // namespace

// A blocked wait. Shared by the waiting thread and the events it waits on, so that a Set
// can wake it after releasing the event's lock even if the wait has ended meanwhile.
struct Event::Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  bool woken = false;

  void Wake() {
    {
      std::lock_guard lock(mutex);
      woken = true;
    }
    cv.notify_one();
  }

  // False when the deadline passed without a wake (none for INFINITE).
  bool Sleep(DWORD ms, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex);
    if (ms == INFINITE) {
      cv.wait(lock, [this] { return woken; });
    } else {
      cv.wait_until(lock, deadline, [this] { return woken; });
    }
    return std::exchange(woken, false);
  }
};

// The events of one wait, locked together in address order (each once).
class EventSet {
 public:
  using Waiter = Event::Waiter;

  EventSet(std::span<Event* const> events, Event* alert) : events_(events.begin(), events.end()) {
    if (alert) events_.push_back(alert);
    std::sort(events_.begin(), events_.end());
    events_.erase(std::unique(events_.begin(), events_.end()), events_.end());
  }

  void Lock() {
    for (Event* e : events_) e->mutex_.lock();
  }
  void Unlock() {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) (*it)->mutex_.unlock();
  }
  void Attach(const std::shared_ptr<Waiter>& w) {
    for (Event* e : events_) e->waiters_.push_back(w);
  }
  // A waiter that leaves, or cannot use what woke it, hands each set auto-reset event's
  // wake to the waiter after it, which may be able to take it.
  void HandOn(const std::shared_ptr<Waiter>& w, bool detach) {
    for (Event* e : events_) {
      auto it = std::find(e->waiters_.begin(), e->waiters_.end(), w);
      if (detach) {
        it = e->waiters_.erase(it);
      } else {
        ++it;
      }
      if (e->mode_ == Event::Mode::Auto && e->set_ && it != e->waiters_.end()) (*it)->Wake();
    }
  }

 private:
  std::vector<Event*> events_;
};

// Readiness checks; the caller holds the locks of the events.
struct EventAccess {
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
};

Event::Event(Mode mode, bool initiallySet) : mode_(mode), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  std::vector<std::shared_ptr<Waiter>> woken;
  {
    std::lock_guard lock(mutex_);
    set_ = true;
    if (waiters_.empty()) return;
    if (mode_ == Mode::Auto) {
      woken.push_back(waiters_.front());
    } else {
      woken = waiters_;
    }
  }
  // A waiter woken after it left finds nothing to do; one still there rechecks under the lock.
  for (const auto& w : woken) w->Wake();
}

void Event::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(mutex_);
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
  auto check = [&]() -> DWORD {
    size_t index = 0;
    if (EventAccess::Ready(events, waitAll, &index)) return WAIT_OBJECT_0 + static_cast<DWORD>(index);
    Event* one = alert;
    if (alert && EventAccess::Ready(std::span<Event* const>(&one, 1), false, &index)) return kAlerted;
    return WAIT_TIMEOUT;
  };
  EventSet set(events, alert);
  set.Lock();
  DWORD r = check();
  if (r != WAIT_TIMEOUT || ms == 0) {
    set.Unlock();
    return r;
  }
  auto waiter = std::make_shared<EventSet::Waiter>();
  set.Attach(waiter);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    set.Unlock();
    const bool woken = waiter->Sleep(ms, deadline);
    set.Lock();
    r = check();
    if (r != WAIT_TIMEOUT || !woken) break;
    set.HandOn(waiter, false);
  }
  set.HandOn(waiter, true);
  set.Unlock();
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
