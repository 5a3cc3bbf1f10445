#include "MessageCore.h"

#include "SendWatch.h"
#include "plat/Thread.h"

namespace plat {

MessageCore& MessageCore::Instance() {
  static MessageCore core;
  return core;
}

bool MessageCore::OwnedByCaller(const WindowRecord& window) {
  return window.queue->Serial() == GetCurrentThreadSerial();
}

LRESULT MessageCore::CallProcedure(const WindowRecord& window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window.procedure(window.hwnd, message, wParam, lParam);
}

std::optional<LRESULT> MessageCore::Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD ms,
                                         bool serve) {
  auto window = windows_.Find(hwnd);
  if (!window) return std::nullopt;
  if (OwnedByCaller(*window)) return CallProcedure(*window, message, wParam, lParam);
  auto call = std::make_shared<SentCall>(SentCall::Kind::Message, hwnd, message, wParam, lParam);
  return Deliver(*window, call, ms, serve);
}

std::optional<LRESULT> MessageCore::Deliver(const WindowRecord& window, const std::shared_ptr<SentCall>& call,
                                            DWORD ms, bool serve) {
  if (!window.queue->PushSent(call, window)) return std::nullopt;
  if (!AwaitSent(*call, *window.queue, ms, serve)) {
    if (window.queue->WithdrawSent(call)) return std::nullopt;  // it never runs
    // The owner has started it, and its lParam may point into the caller's frame: wait for
    // its end, serving sends meanwhile (SMTO_BLOCK or not), as it may send back to us.
    WaitForMultiple({&call->done}, false, INFINITE, true);
  }
  if (!call->handled) return std::nullopt;
  return call->result;
}

void MessageCore::RunSent(SentCall& call) {
  // Completes the call even when the procedure throws, so the sender is never left waiting.
  struct Completion {
    SentCall& call;
    bool handled = false;
    LRESULT result = 0;
    ~Completion() { call.Complete(handled, result); }
  } done{call};

  if (call.kind == SentCall::Kind::Destroy) {
    done.result = DestroyOnOwner(call.hwnd);
    done.handled = true;
    return;
  }
  if (auto window = windows_.Find(call.hwnd)) {
    done.result = CallProcedure(*window, call.message, call.wParam, call.lParam);
    done.handled = true;
  }
}

LRESULT MessageCore::DispatchTaken(const MSG& msg, OwnedRecord& record) {
  auto window = msg.hwnd ? windows_.Find(msg.hwnd) : nullptr;
  if (!window || !OwnedByCaller(*window)) return 0;
  record.Release();
  return CallProcedure(*window, msg.message, msg.wParam, msg.lParam);
}

BOOL MessageCore::DestroyOnOwner(HWND hwnd) {
  auto window = windows_.Find(hwnd);
  if (!window || window->destroying) return FALSE;
  window->destroying = true;
  CallProcedure(*window, WM_DESTROY, 0, 0);
  Retire(*window);
  return TRUE;
}

void MessageCore::Retire(WindowRecord& window) {
  DroppedWork dropped;  // released after every lock
  window.queue->DropWindow(window, dropped);
  windows_.Remove(window.hwnd);
  timers_.KillAll(window.hwnd);
}

void MessageCore::DetachCurrentThread() {
  auto queue = queues_.TakeCurrent();
  if (!queue) return;
  DroppedWork dropped;  // released after every lock
  queue->Close(dropped);
  for (const auto& window : windows_.TakeOwnedBy(queue.get())) timers_.KillAll(window->hwnd);
}

}  // namespace plat
