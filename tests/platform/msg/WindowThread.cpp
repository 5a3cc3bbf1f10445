/*
 * Gives the messaging tests threads of their own to own windows or send from. A WindowThread's
 * constructor waits until its thread has created the window, the body then runs there, and the
 * destructor posts WM_QUIT and joins.
 */
#include "WindowThread.h"

#include <gtest/gtest.h>

#include "plat/Tick.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"

namespace msgtest {

LRESULT Quiet(HWND, UINT, WPARAM, LPARAM) { return 0; }

void RunLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
}

void WaitUnserved(Event& gate, DWORD ms) { WaitForMultiple({&gate}, false, ms, false); }

ThreadWaker WakeCounter::Waker() {
  return [this] {
    lastThread_ = GetCurrentThreadId();
    ++count_;
    changed_.Set();
  };
}

bool WakeCounter::WaitFor(int n) {
  const std::uint64_t start = GetTickCount64();
  while (count_.load() < n) {
    if (GetTickCount64() - start > kHangMs) return false;
    // Waits in slices of 50 ms, so the count and the deadline are checked again even if no wake
    // sets the event.
    WaitForMultiple({&changed_}, false, 50, false);
  }
  return true;
}

WindowThread::WindowThread(Spec spec) {
  Event ready;
  thread_.Start([&, spec = std::move(spec)](StopSignal&) {
    if (spec.waker) SetThreadWaker(spec.waker);
    hwnd_ = CreateWindow(L"TestWindow", L"", nullptr, spec.procedure);
    serial_ = GetCurrentThreadSerial();
    // hwnd_ and serial_ are plain fields, so both must be written before this releases the
    // constructor and the test thread reads them.
    ready.Set();
    spec.body();
  });
  EXPECT_EQ(ready.Wait(kHangMs), WAIT_OBJECT_0);
}

WindowThread::~WindowThread() {
  if (serial_) PostThreadMessage(serial_, WM_QUIT, 0, 0);
  EXPECT_TRUE(Join()) << "window thread hangs";
}

bool WindowThread::Join() { return thread_.Join(kHangMs); }

Helper::Helper(std::function<void()> fn) {
  thread_.Start([fn = std::move(fn)](StopSignal&) { fn(); });
}

Helper::~Helper() { EXPECT_TRUE(Join()) << "helper thread hangs"; }

bool Helper::Join() { return thread_.Join(kHangMs); }

}  // namespace msgtest
