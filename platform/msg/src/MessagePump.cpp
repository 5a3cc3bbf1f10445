#include "plat/msg/MessagePump.h"

#include "MessageCore.h"
#include "plat/msg/MessageLoop.h"

namespace plat {

void SetThreadWaker(ThreadWaker waker) {
  MessageCore::Instance().Queues().EnsureCurrent()->SetWaker(std::move(waker));
}

BOOL ProcessPendingMessages(int* exitCode) {
  auto queue = MessageCore::Instance().Queues().EnsureCurrent();
  queue->ServeSentMessages();
  MSG msg;
  for (std::size_t n = queue->PendingCount(); n > 0 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); --n) {
    if (msg.message == WM_QUIT) {
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      return FALSE;
    }
    DispatchMessage(&msg);
  }
  return TRUE;
}

}  // namespace plat
