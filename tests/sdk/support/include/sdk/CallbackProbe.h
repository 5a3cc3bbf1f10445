#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "server/src/dispatch/ServerCallBack.h"

// Callbacks that note every result they get, one distinct function per index: the
// dispatcher files a pointer under the first code it is given, so each export of a table
// needs a callback of its own. Every callback form of the library begins with the result,
// which is all these read.
class CallbackProbe {
 public:
  // The status a probe reply carries: a transport failure, which every row hands on.
  static constexpr int kProbeStatus = 12002;

  template <int I>
  static void* Make() {
    return reinterpret_cast<void*>(&Note<I>);
  }
  template <int I, class Callback>
  static Callback As() {
    return reinterpret_cast<Callback>(Make<I>());
  }

  // True once callback has been called with result, within 10 s.
  static bool WaitFor(void* callback, int result) {
    std::unique_lock hold(lock_);
    return called_.wait_for(hold, std::chrono::seconds(10), [&] { return seen_[callback].count(result) != 0; });
  }

  // True once callback has been called count times, within 10 s.
  static bool WaitForCalls(void* callback, std::size_t count) {
    std::unique_lock hold(lock_);
    return called_.wait_for(hold, std::chrono::seconds(10), [&] { return seen_[callback].size() >= count; });
  }

  // Forgets every result noted so far: a test's start, for one repeated in the same process.
  static void Forget() {
    std::lock_guard hold(lock_);
    seen_.clear();
  }

  // Hands the dispatcher a failed reply for callback with no operation code of its own: true
  // when it reaches callback, that is when an export filed callback under a code with a row.
  static bool Filed(void* callback) {
    CServerCallBack::AsyncServerCallback(L"", "", kProbeStatus, callback, nullptr, L"");
    return WaitFor(callback, kProbeStatus);
  }

 private:
  template <int I>
  static void Note(int result, const void*, void*) {
    std::lock_guard hold(lock_);
    seen_[Make<I>()].insert(result);
    called_.notify_all();
  }

  static inline std::mutex lock_;
  static inline std::condition_variable called_;
  static inline std::map<void*, std::multiset<int>> seen_;
};
