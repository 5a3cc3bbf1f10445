/*
 * Waits for a sent call in at most two stretches, so that a wait longer than the stall limit
 * leaves one log line and then carries on.
 */
#include "SendWatch.h"

#include <cstdio>

#include "CoreLog.h"
#include "plat/Thread.h"

namespace plat {

namespace {

bool Wait(SentCall& call, DWORD ms, bool serve) {
  return WaitForMultiple({&call.done}, false, ms, serve) == WAIT_OBJECT_0;
}

void LogStall(const SentCall& call, const ThreadQueue& owner, DWORD waitedMs) {
  char line[256];
  std::snprintf(line, sizeof line,
                "send blocked %u ms: thread %u (serial %u) waits for thread %u (serial %u), window %#llx, "
                "message %#x%s",
                waitedMs, GetCurrentThreadId(), GetCurrentThreadSerial(), owner.KernelThreadId(), owner.Serial(),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(call.hwnd)), call.message,
                call.kind == SentCall::Kind::Destroy ? " (DestroyWindow)" : "");
  WriteCoreLog(line);
}

}  // namespace

bool AwaitSent(SentCall& call, const ThreadQueue& owner, DWORD ms, bool serve) {
  const DWORD limit = SendStallLimit();
  // A limit of 0 turns the report off, and a wait that fits within the limit needs no second
  // stretch.
  if (limit == 0 || ms <= limit) return Wait(call, ms, serve);
  if (Wait(call, limit, serve)) return true;
  LogStall(call, owner, limit);
  // The first stretch has used up limit ms: of 5000 with a limit of 2000, 3000 remain. INFINITE is
  // passed on unchanged, since subtracting would make it a finite wait.
  return Wait(call, ms == INFINITE ? INFINITE : ms - limit, serve);
}

}  // namespace plat
