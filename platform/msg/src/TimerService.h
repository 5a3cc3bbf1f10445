#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "WindowRecord.h"
#include "plat/Event.h"
#include "plat/Thread.h"

namespace plat {

class ThreadQueue;

// The window timers and the one thread that marks them due in their owners' queues. The
// thread starts with the first timer and is stopped and joined (bounded) with the
// service. The timer lock is taken before a queue lock; wakers run after it is released.
// Due times are on the real monotonic tick, not plat::Clock: the thread outlives any test's
// clock, so code that counts time reads it from its own clock when its WM_TIMER comes.
class TimerService {
 public:
  TimerService() = default;
  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;

  // False when the timer thread could not be started.
  bool Set(const std::shared_ptr<WindowRecord>& window, UINT_PTR id, UINT elapseMs);
  // Also takes back a WM_TIMER waiting in the owner's queue. False when there was none.
  bool Kill(const WindowRecord& window, UINT_PTR id);
  void KillAll(HWND hwnd);

 private:
  using Key = std::pair<std::uintptr_t, UINT_PTR>;
  struct Entry {
    std::shared_ptr<WindowRecord> window;
    UINT elapseMs = 0;
    std::uint64_t due = 0;
  };
  // What a round of the timer thread leaves to do outside the lock.
  struct Round {
    std::vector<std::shared_ptr<ThreadQueue>> woken;
    std::vector<Entry> ended;
  };

  static Key KeyOf(HWND hwnd, UINT_PTR id) { return {reinterpret_cast<std::uintptr_t>(hwnd), id}; }
  void Run(StopSignal& stop);
  // Marks the due timers and returns the ms until the next one.
  DWORD FireDue(Round& round);

  std::mutex mutex_;
  std::map<Key, Entry> timers_;
  Event changed_;
  Thread thread_{"msg-timers"};  // last: stopped and joined before the rest goes
};

}  // namespace plat
