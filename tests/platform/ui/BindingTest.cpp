#include <QApplication>
#include <QTimer>
#include <atomic>
#include <vector>

#include "UiFixture.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/MessageBinding.h"

namespace uitest {
namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kDouble = WM_USER + 2;
constexpr UINT kEnd = WM_USER + 3;

class BindingTest : public UiTest {};

// Runs body on a worker thread that the test joins with a bound.
class Worker {
 public:
  explicit Worker(std::function<void()> body) { thread_.Start([body](StopSignal&) { body(); }); }
  bool Join() { return thread_.Join(kHangMs); }

 private:
  Thread thread_{"ui-test-worker"};
};

// Posts from the GUI thread itself arrive only once Qt's loop runs, through the binding.
TEST_F(BindingTest, PostedMessageArrivesThroughQtLoop) {
  ProbeWindow window;
  ASSERT_TRUE(MakePopup(window));
  ASSERT_TRUE(PostMessage(window.GetSafeHwnd(), kPing, 5, 6));
  EXPECT_EQ(window.Count(kPing), 0);
  ASSERT_TRUE(PumpUntil([&] { return window.Count(kPing) == 1; }));
  EXPECT_EQ(window.Of(kPing)[0].wParam, 5u);
  EXPECT_EQ(window.Of(kPing)[0].lParam, 6);
}

// A worker's posts and sends are handled on the GUI thread while it only runs Qt's loop.
TEST_F(BindingTest, WorkerPostsAndSendsAreServedByQtLoop) {
  ProbeWindow window;
  DWORD handlerThread = 0;
  window.hook = [&](UINT m, WPARAM w, LPARAM, bool* handled) -> LRESULT {
    if (m != kDouble) return 0;
    handlerThread = GetCurrentThreadId();
    *handled = true;
    return static_cast<LRESULT>(w * 2);
  };
  ASSERT_TRUE(MakePopup(window));
  const HWND hwnd = window.GetSafeHwnd();
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  Worker worker([&] {
    PostMessage(hwnd, kPing, 1, 0);
    answer = SendMessage(hwnd, kDouble, 21, 0);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  ASSERT_TRUE(worker.Join());
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(handlerThread, GetCurrentThreadId());
  EXPECT_EQ(window.Count(kPing), 1);
}

// A worker's SendMessage is answered while the GUI thread sits in a modal loop, and the
// modal loop still ends with its code afterwards: no deadlock.
TEST_F(BindingTest, SendFromWorkerIsAnsweredDuringModalLoop) {
  ProbeWindow main;
  main.hook = [](UINT m, WPARAM w, LPARAM, bool* handled) -> LRESULT {
    *handled = m == kDouble;
    return static_cast<LRESULT>(w * 2);
  };
  ASSERT_TRUE(MakePopup(main));
  ProbeDialog dialog;
  dialog.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == kEnd) dialog.EndDialog(IDOK);
    return 0;
  };
  ASSERT_TRUE(MakePopup(dialog, 0, {120, 120, 320, 220}, main.GetSafeHwnd()));
  const HWND mainHwnd = main.GetSafeHwnd();
  const HWND dialogHwnd = dialog.GetSafeHwnd();
  std::atomic<LRESULT> answer{0};
  Worker worker([&] {
    answer = SendMessage(mainHwnd, kDouble, 50, 0);
    PostMessage(dialogHwnd, kEnd, 0, 0);
  });
  EXPECT_EQ(dialog.RunModal(), IDOK);
  ASSERT_TRUE(worker.Join());
  EXPECT_EQ(answer.load(), 100);
}

// A Qt-only nested loop (as Qt's own dialogs and menus run) serves a worker's send too.
TEST_F(BindingTest, SendFromWorkerIsAnsweredInQtNestedLoop) {
  QEventLoop loop;
  ProbeWindow window;
  window.hook = [&](UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != kDouble) return 0;
    loop.exit(9);
    *handled = true;
    return 1;
  };
  ASSERT_TRUE(MakePopup(window));
  const HWND hwnd = window.GetSafeHwnd();
  std::atomic<LRESULT> answer{0};
  Worker worker([&] { answer = SendMessage(hwnd, kDouble, 0, 0); });
  QTimer::singleShot(kHangMs, &loop, [&] { loop.exit(-1); });
  EXPECT_EQ(loop.exec(), 9);
  ASSERT_TRUE(worker.Join());
  EXPECT_EQ(answer.load(), 1);
}

// CallOnGuiThread runs the function on the GUI thread and returns after it ran; on the
// GUI thread it is a direct call.
TEST_F(BindingTest, CallOnGuiThreadRunsThereAndWaits) {
  DWORD ranOn = 0;
  std::atomic<BOOL> result{FALSE};
  Worker worker([&] { result = CallOnGuiThread([&] { ranOn = GetCurrentThreadId(); }); });
  ASSERT_TRUE(PumpUntil([&] { return result.load() == TRUE; }));
  ASSERT_TRUE(worker.Join());
  EXPECT_EQ(ranOn, GetCurrentThreadId());
  bool direct = false;
  EXPECT_TRUE(CallOnGuiThread([&] { direct = true; }));
  EXPECT_TRUE(direct);
  EXPECT_TRUE(IsGuiThread());
}

// Timers are kept per window and id and arrive as WM_TIMER with their id; KillTimer ends one.
TEST_F(BindingTest, TimersPerWindowAndId) {
  ProbeWindow first;
  ProbeWindow second;
  ASSERT_TRUE(MakePopup(first));
  ASSERT_TRUE(MakePopup(second));
  ASSERT_EQ(SetTimer(first.GetSafeHwnd(), 1, 20), 1u);
  ASSERT_EQ(SetTimer(first.GetSafeHwnd(), 2, 20), 2u);
  ASSERT_EQ(SetTimer(second.GetSafeHwnd(), 1, 20), 1u);
  auto ids = [](const ProbeWindow& w, WPARAM id) {
    int n = 0;
    for (const auto& s : w.Of(WM_TIMER)) n += s.wParam == id;
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return ids(first, 1) >= 2 && ids(first, 2) >= 2 && ids(second, 1) >= 2; }));
  EXPECT_EQ(ids(second, 2), 0);
  ASSERT_TRUE(KillTimer(first.GetSafeHwnd(), 2));
  const int before = ids(first, 2);
  ASSERT_TRUE(PumpUntil([&] { return ids(first, 1) >= 5; }));
  EXPECT_EQ(ids(first, 2), before);
}

// A message that posts itself again does not starve Qt's own events.
TEST_F(BindingTest, SelfPostingMessageLetsQtRun) {
  ProbeWindow window;
  window.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == kPing) PostMessage(window.GetSafeHwnd(), kPing, 0, 0);
    return 0;
  };
  ASSERT_TRUE(MakePopup(window));
  bool qtTimerFired = false;
  QTimer::singleShot(10, [&] { qtTimerFired = true; });
  PostMessage(window.GetSafeHwnd(), kPing, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return qtTimerFired; }));
  EXPECT_GT(window.Count(kPing), 1);
  window.hook = nullptr;
}

// A worker's thread messages to the GUI thread reach the handler installed there, in their
// order among the posted window messages, also while a modal run goes on.
TEST_F(BindingTest, ThreadMessagesReachTheGuiThreadHandler) {
  ProbeDialog dialog;
  std::vector<UINT> order;
  dialog.hook = [&](UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    if (m == kPing) order.push_back(m);
    if (m == kEnd) dialog.EndDialog(IDOK);
    return 0;
  };
  ASSERT_TRUE(MakePopup(dialog));
  std::vector<MSG> received;
  DWORD handlerThread = 0;
  SetThreadMessageHandler([&](const MSG& m) {
    received.push_back(m);
    order.push_back(m.message);
    handlerThread = GetCurrentThreadSerial();
  });
  const HWND hwnd = dialog.GetSafeHwnd();
  const DWORD gui = GuiThreadSerial();
  Worker worker([&] {
    PostMessage(hwnd, kPing, 0, 0);
    PostThreadMessage(gui, WM_APP + 7, 3, 4);
    PostMessage(hwnd, kEnd, 0, 0);
  });
  EXPECT_EQ(dialog.RunModal(), IDOK);
  ASSERT_TRUE(worker.Join());
  SetThreadMessageHandler({});
  EXPECT_EQ(order, (std::vector<UINT>{kPing, WM_APP + 7}));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].hwnd, nullptr);
  EXPECT_EQ(received[0].wParam, 3u);
  EXPECT_EQ(received[0].lParam, 4);
  EXPECT_EQ(handlerThread, gui);
  EXPECT_EQ(gui, GetCurrentThreadSerial());
}

// WM_QUIT ends Qt's loop with its exit code.
TEST_F(BindingTest, QuitEndsQtLoopWithExitCode) {
  PostQuitMessage(7);
  EXPECT_EQ(QApplication::exec(), 7);
}

}  // namespace
}  // namespace uitest
