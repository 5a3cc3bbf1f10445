#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/msg/MessagePump.h"
#include "plat/msg/Window.h"

namespace msgtest {

using namespace plat;

// Bound on every wait of the tests; reaching it means a hang.
inline constexpr DWORD kHangMs = 5000;

// A procedure that handles nothing.
LRESULT Quiet(HWND, UINT, WPARAM, LPARAM);

// GetMessage / DispatchMessage until WM_QUIT.
void RunLoop();

// Waits on the event (up to ms) without serving sent messages, so that work piles up in
// the queue.
void WaitUnserved(Event& gate, DWORD ms = kHangMs);

// Counts what a waker reports and lets a test wait until n things were queued.
class WakeCounter {
 public:
  ThreadWaker Waker();
  // True once the waker has run at least n times.
  bool WaitFor(int n);
  int Count() const { return count_.load(); }
  DWORD LastThread() const { return lastThread_.load(); }

 private:
  std::atomic<int> count_{0};
  std::atomic<DWORD> lastThread_{0};
  Event changed_;
};

// A heap record that counts its own destruction.
struct Tracked {
  explicit Tracked(std::atomic<int>* freedCounter) : freed(freedCounter) {}
  ~Tracked() { ++*freed; }
  std::atomic<int>* freed;
};

// A thread that installs a waker, creates one window and then runs body (by default a
// message loop until WM_QUIT). The destructor posts WM_QUIT and joins with kHangMs.
class WindowThread {
 public:
  struct Spec {
    WindowProcedure procedure = Quiet;
    std::function<void()> body = RunLoop;
    ThreadWaker waker = {};
  };

  explicit WindowThread(Spec spec);
  ~WindowThread();
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND Window() const { return hwnd_; }
  DWORD Serial() const { return serial_; }  // GetCurrentThreadSerial() of the thread
  // True when the thread ended within kHangMs.
  bool Join();

 private:
  HWND hwnd_ = nullptr;
  DWORD serial_ = 0;
  Thread thread_{"msg-test"};
};

// Runs fn on its own thread; the destructor joins it with kHangMs.
class Helper {
 public:
  explicit Helper(std::function<void()> fn);
  ~Helper();
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  bool Join();

 private:
  Thread thread_{"msg-helper"};
};

}  // namespace msgtest
