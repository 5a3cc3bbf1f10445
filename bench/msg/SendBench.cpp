// Cross-thread SendMessage round trips per second: one sender and one window thread, and
// four such pairs at once (each pair its own window and thread, so the pairs share nothing
// but the message core). There is no reference tool; the rate is printed as items/s.
//
//   bench_plat_send [benchmark options]
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(CrossThreadSend)->UseRealTime()->MinTime(2.0);
BENCHMARK(CrossThreadSend)->UseRealTime()->MinTime(2.0)->Threads(4);

BENCHMARK_MAIN();
