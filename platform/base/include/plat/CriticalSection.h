#pragma once

#include <mutex>

namespace plat {

// A re-entrant lock: the owning thread may enter again and must leave as often.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

  // Lets std::lock_guard / std::unique_lock take it.
  void lock() { Enter(); }
  bool try_lock() { return TryEnter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a critical section for the life of the guard.
class CritGuard {
 public:
  explicit CritGuard(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CritGuard() { cs_.Leave(); }
  CritGuard(const CritGuard&) = delete;
  CritGuard& operator=(const CritGuard&) = delete;

 private:
  CriticalSection& cs_;
};

}  // namespace plat
