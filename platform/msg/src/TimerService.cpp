/*
 * Keeps window timers in a map ordered by window and id, and runs one thread that sleeps until the
 * earliest is due. Set and Kill change the map from other threads; Set also signals the thread, so
 * that a new, shorter timer cuts its sleep short. Each round marks due timers in their owners'
 * queues under the lock and calls the wakers afterwards.
 */
#include "TimerService.h"

#include <algorithm>
#include <limits>

#include "ThreadQueue.h"
#include "plat/Tick.h"

namespace plat {

bool TimerService::Set(const std::shared_ptr<WindowRecord>& window, UINT_PTR id, UINT elapseMs) {
  Entry replaced;  // released after the lock
  {
    std::lock_guard lock(mutex_);
    if (!thread_.Running() && !thread_.Start([this](StopSignal& stop) { Run(stop); })) return false;
    Entry& entry = timers_[KeyOf(window->hwnd, id)];
    // Setting an existing id replaces its entry and restarts the period from now.
    replaced = std::exchange(entry, Entry{window, elapseMs, GetTickCount64() + elapseMs});
  }
  changed_.Set();
  return true;
}

bool TimerService::Kill(const WindowRecord& window, UINT_PTR id) {
  Entry ended;  // released after the lock
  std::lock_guard lock(mutex_);
  auto it = timers_.find(KeyOf(window.hwnd, id));
  if (it == timers_.end()) return false;
  ended = std::move(it->second);
  timers_.erase(it);
  // FireDue marks under the same timer lock, so a mark was either made before and is cleared here,
  // or is never made.
  window.queue->ClearTimerDue(window.hwnd, id);
  return true;
}

void TimerService::KillAll(HWND hwnd) {
  std::vector<Entry> ended;  // released after the lock
  std::lock_guard lock(mutex_);
  const std::uintptr_t target = KeyOf(hwnd, 0).first;
  // Keys sort by window first, so the window's timers lie side by side, starting at the lowest id.
  auto it = timers_.lower_bound(KeyOf(hwnd, 0));
  while (it != timers_.end() && it->first.first == target) {
    ended.push_back(std::move(it->second));
    it = timers_.erase(it);
  }
}

void TimerService::Run(StopSignal& stop) {
  while (!stop.Requested()) {
    DWORD wait = INFINITE;
    {
      // The round ends before the wait, so the thread does not hold on to queues and windows while
      // it sleeps.
      Round round;
      wait = FireDue(round);
      for (auto& queue : round.woken) queue->Wake();
    }
    WaitForMultiple({&stop.StopEvent(), &changed_}, false, wait, false);
  }
}

DWORD TimerService::FireDue(Round& round) {
  std::lock_guard lock(mutex_);
  const std::uint64_t now = GetTickCount64();
  std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
  for (auto it = timers_.begin(); it != timers_.end();) {
    Entry& e = it->second;
    if (!e.window->alive) {
      round.ended.push_back(std::move(e));
      it = timers_.erase(it);
      continue;
    }
    if (e.due <= now) {
      if (e.window->queue->MarkTimerDue(*e.window, it->first.second)) round.woken.push_back(e.window->queue);
      // Counted from now, not from the old due time, so missed periods are not made up: a 100 ms
      // timer due at 1000 but seen at 1250 fires once and is next due at 1350.
      e.due = now + e.elapseMs;
    }
    next = std::min(next, e.due);
    ++it;
  }
  if (next == std::numeric_limits<std::uint64_t>::max()) return INFINITE;
  // The entries left are due after now, and SetTimer caps the period at 0x7FFFFFFF, so the
  // difference fits a DWORD and stays below INFINITE.
  return static_cast<DWORD>(next - now);
}

}  // namespace plat
