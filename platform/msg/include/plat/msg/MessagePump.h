#pragma once

#include <functional>

#include "plat/Export.h"
#include "plat/msg/Messages.h"

// The seam for a foreign event loop (the UI layer's, on the GUI thread): instead of
// blocking in GetMessage, that loop is woken when work is queued and then drains it.
namespace plat {

// Called whenever something is queued for the thread: a post, a send from another thread,
// a timer that falls due, a quit. It runs on the thread that queued it (any thread, the
// timer thread included, or the owner itself), outside every lock of the message core,
// possibly on several threads at once; it must only schedule a call of
// ProcessPendingMessages on the owner thread and return at once. It may still run once
// on a thread that read it before it was replaced. Installing it does not call it.
using ThreadWaker = std::function<void()>;

// Installs the waker for the calling thread's queue (created when missing); empty removes.
ORVANE_EXPORT void SetThreadWaker(ThreadWaker waker);

// Receives, on the owner thread, a message posted to the thread without window
// (PostThreadMessage), as GetMessage would hand it out.
using ThreadMessageHandler = std::function<void(const MSG& msg)>;

// Runs, without blocking, what was pending when it was called: sent messages first, then
// the posted messages, WM_QUIT, due timers, each dispatched as GetMessage would hand it
// out; messages without window go to onThreadMessage, in their order among the posted
// ones (without a handler they are dropped, and the message log says so). Work queued
// meanwhile calls the waker again rather than extending this call.
// FALSE when WM_QUIT was taken (its exit code in *exitCode when given), else TRUE.
ORVANE_EXPORT BOOL ProcessPendingMessages(int* exitCode, const ThreadMessageHandler& onThreadMessage = {});

}  // namespace plat
