// Cross-thread SendMessage round trips per second: one sender and one window thread, and
// four such pairs at once (each pair its own window and thread, so the pairs share nothing
// but the message core). The reference is the least a round trip to another thread costs:
// a request and its answer handed over under a mutex with a condition variable, in the
// same pairs. Compare the items/s of CrossThreadSend with those of CondVarPingPong.
//
//   bench_plat_send [benchmark options]
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

using namespace plat;

constexpr UINT kEcho = WM_USER + 1;
constexpr UINT kStop = WM_USER + 2;

LRESULT Echo(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == kStop) PostQuitMessage(0);
  return message == kEcho ? static_cast<LRESULT>(wParam) + 1 : 0;
}

// A thread that owns one window and runs a message loop until it is stopped.
class WindowOwner {
 public:
  WindowOwner() {
    Event ready;
    thread_.Start([&](StopSignal&) {
      hwnd_ = CreateWindow(L"BenchEcho", L"", nullptr, Echo);
      ready.Set();
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    });
    ready.Wait(INFINITE);
  }
  ~WindowOwner() {
    PostMessage(hwnd_, kStop, 0, 0);
    thread_.Join(Thread::kDestroyWaitMs);
  }
  WindowOwner(const WindowOwner&) = delete;
  WindowOwner& operator=(const WindowOwner&) = delete;

  HWND Window() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
  Thread thread_{"bench-owner"};
};

void CrossThreadSend(benchmark::State& state) {
  WindowOwner owner;
  WPARAM n = 0;
  for (auto _ : state) {
    if (SendMessage(owner.Window(), kEcho, n, 0) != static_cast<LRESULT>(n) + 1) {
      state.SkipWithError("wrong answer");
      break;
    }
    ++n;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(n));
}

// The reference's answering thread: takes a request, answers it with the value plus one.
class PingPongPeer {
 public:
  PingPongPeer() {
    thread_.Start([this](StopSignal&) { Serve(); });
  }
  ~PingPongPeer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.Join(Thread::kDestroyWaitMs);
  }
  PingPongPeer(const PingPongPeer&) = delete;
  PingPongPeer& operator=(const PingPongPeer&) = delete;

  WPARAM Ask(WPARAM value) {
    std::unique_lock lock(mutex_);
    request_ = value;
    changed_.notify_all();
    changed_.wait(lock, [this] { return answer_.has_value(); });
    return *std::exchange(answer_, std::nullopt);
  }

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || request_.has_value(); });
      if (stop_) return;
      answer_ = *std::exchange(request_, std::nullopt) + 1;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<WPARAM> request_;
  std::optional<WPARAM> answer_;
  bool stop_ = false;
  Thread thread_{"bench-peer"};
};

void CondVarPingPong(benchmark::State& state) {
  PingPongPeer peer;
  WPARAM n = 0;
  for (auto _ : state) {
    if (peer.Ask(n) != n + 1) {
      state.SkipWithError("wrong answer");
      break;
    }
    ++n;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(n));
}

}  // namespace

BENCHMARK(CrossThreadSend)->UseRealTime()->MinTime(2.0);
BENCHMARK(CondVarPingPong)->UseRealTime()->MinTime(2.0);
BENCHMARK(CrossThreadSend)->UseRealTime()->MinTime(2.0)->Threads(4);
BENCHMARK(CondVarPingPong)->UseRealTime()->MinTime(2.0)->Threads(4);

BENCHMARK_MAIN();
