/*
 * Takes messages from the calling thread's queue and brings them to window procedures, through
 * GetMessage with DispatchMessage or through the modal RunLoopUntil. Both serve sends from other
 * threads before they look for a queued message, so a sender does not wait behind the posted ones.
 * MsgWaitForMultiple only reports that work has arrived and takes none of it, so its caller must
 * pump afterwards.
 */
#include "plat/msg/MessageLoop.h"

#include <algorithm>
#include <vector>

#include "MessageCore.h"

namespace plat {

namespace {

std::shared_ptr<ThreadQueue> OwnQueue() { return MessageCore::Instance().Queues().EnsureCurrent(); }

// Sent messages run first; then the first matching message is handed out.
bool Retrieve(ThreadQueue& queue, MSG* msg, const MessageFilter& filter, bool remove) {
  queue.ServeSentMessages();
  return queue.Take(msg, filter, remove);
}

// How long a modal loop waits without any message before it checks its condition again.
constexpr DWORD kRecheckMs = 100;

// INFINITE for no time-out; 0 once it has passed.
DWORD TimeLeft(Clock& clock, DWORD start, DWORD timeoutMs) {
  if (timeoutMs == INFINITE) return INFINITE;
  // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10 give
  // 0x20, so 32 ms are spent.
  const DWORD spent = clock.TickCount() - start;
  return spent >= timeoutMs ? 0 : timeoutMs - spent;
}

bool IsOwnWindow(HWND hwnd) {
  auto window = MessageCore::Instance().Windows().Find(hwnd);
  return window && MessageCore::OwnedByCaller(*window);
}

}  // namespace

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  // The -1 is non-zero, so a caller's loop that tests only for 0 does not end on it.
  if (!msg || (hwnd && !IsOwnWindow(hwnd))) return -1;
  auto queue = OwnQueue();
  const MessageFilter filter{hwnd, min, max};
  while (!Retrieve(*queue, msg, filter, true)) queue->WaitForWork();
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  if (!msg) return FALSE;
  return Retrieve(*OwnQueue(), msg, MessageFilter{hwnd, min, max}, (removeFlags & PM_REMOVE) != 0);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  auto& core = MessageCore::Instance();
  auto window = core.Windows().Find(msg->hwnd);
  if (!window || !MessageCore::OwnedByCaller(*window)) return 0;
  return core.CallProcedure(*window, msg->message, msg->wParam, msg->lParam);
}

LoopEnd RunLoopUntil(const std::function<bool()>& done, DWORD timeoutMs, Clock& clock) {
  auto queue = OwnQueue();
  const DWORD start = clock.TickCount();
  MSG msg;
  for (;;) {
    if (done()) return LoopEnd::Done;
    const DWORD left = TimeLeft(clock, start, timeoutMs);
    if (left == 0) return LoopEnd::TimedOut;
    if (queue->ServeSentMessages()) continue;
    OwnedRecord record;  // freed here when the message reaches no window
    if (!queue->Take(&msg, MessageFilter{}, true, &record)) {
      // The cap lets done() be checked again even if its condition changed without queuing
      // anything here; with 30 ms left the wait is 30, not 100.
      queue->WaitForWork(clock, std::min(left, kRecheckMs));
      continue;
    }
    if (msg.message == WM_QUIT) {
      // Puts the quit back with its exit code, so that the loop enclosing this modal one sees it
      // and ends too.
      queue->PushQuit(static_cast<int>(msg.wParam));
      return LoopEnd::Quit;
    }
    MessageCore::Instance().DispatchTaken(msg, record);
  }
}

DWORD MsgWaitForMultiple(std::span<Event* const> events, DWORD ms, HWND window, Clock& clock) {
  std::vector<Event*> watched(events.begin(), events.end());
  std::shared_ptr<ThreadQueue> queue;
  if (window && IsOwnWindow(window)) {
    queue = OwnQueue();
    watched.push_back(&queue->WorkSignal());
    watched.push_back(&queue->SentSignal());
  }
  const DWORD rc = clock.WaitAny(watched, ms);
  if (rc == WAIT_TIMEOUT || rc == WAIT_FAILED || rc - WAIT_OBJECT_0 < events.size()) return rc;
  // Both queue signals share one answer: with two events they sit at indexes 2 and 3, and either
  // returns WAIT_OBJECT_0 + 2.
  return WAIT_OBJECT_0 + static_cast<DWORD>(events.size());
}

void DetachThreadQueue() { MessageCore::Instance().DetachCurrentThread(); }

}  // namespace plat
