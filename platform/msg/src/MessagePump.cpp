#include "plat/msg/MessagePump.h"

#include <cstdio>

#include "CoreLog.h"
#include "MessageCore.h"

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

// A record whose message reaches no handler (no window of this thread, a thread message
// without handler) is freed when `record` goes; a handler owns it from its call on.
BOOL ProcessPendingMessages(int* exitCode, const ThreadMessageHandler& onThreadMessage) {
  auto& core = MessageCore::Instance();
  auto queue = core.Queues().EnsureCurrent();
  queue->ServeSentMessages();
  MSG msg;
  for (std::size_t n = queue->PendingCount(); n > 0; --n) {
    queue->ServeSentMessages();
    OwnedRecord record;
    if (!queue->Take(&msg, MessageFilter{}, true, &record)) break;
    if (msg.message == WM_QUIT) {
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      return FALSE;
    }
    if (msg.hwnd) {
      core.DispatchTaken(msg, record);
    } else if (onThreadMessage) {
      record.Release();
      onThreadMessage(msg);
    } else {
      DropThreadMessage(msg);
    }
  }
  return TRUE;
}

}  // namespace plat
