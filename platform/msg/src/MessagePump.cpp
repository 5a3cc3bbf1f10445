#include "plat/msg/MessagePump.h"

#include <cstdio>

#include "CoreLog.h"
#include "MessageCore.h"
#include "plat/msg/MessageLoop.h"

namespace plat {

void SetThreadWaker(ThreadWaker waker) {
  MessageCore::Instance().Queues().EnsureCurrent()->SetWaker(std::move(waker));
}

namespace {

void DropThreadMessage(const MSG& msg) {
  char line[96];
  std::snprintf(line, sizeof line, "thread message %#x dropped: the thread's loop takes none", msg.message);
  WriteCoreLog(line);
}

}  // namespace

BOOL ProcessPendingMessages(int* exitCode, const ThreadMessageHandler& onThreadMessage) {
  auto queue = MessageCore::Instance().Queues().EnsureCurrent();
  queue->ServeSentMessages();
  MSG msg;
  for (std::size_t n = queue->PendingCount(); n > 0 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); --n) {
    if (msg.message == WM_QUIT) {
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      return FALSE;
    }
    if (msg.hwnd) {
      DispatchMessage(&msg);
    } else if (onThreadMessage) {
      onThreadMessage(msg);
    } else {
      DropThreadMessage(msg);
    }
  }
  return TRUE;
}

}  // namespace plat
