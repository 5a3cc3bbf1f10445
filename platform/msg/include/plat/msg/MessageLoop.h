#pragma once

#include <functional>
#include <span>

#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Export.h"
#include "plat/msg/Messages.h"

// The message loop of a thread. Every function here works on the calling thread's own
// queue and creates it when the thread has none; the queue then serves, in every wait of
// the thread (plat::Event::Wait, WaitForMultiple, a blocked SendMessage), the messages
// other threads send to it. Order of retrieval: sent messages (run at once, never handed
// out), then posted messages in order, then WM_QUIT, then WM_TIMER.
namespace plat {

// Blocks until a message matching the filter is there and takes it. hwnd null: any
// message of the thread; otherwise only that window's. min = max = 0: any number.
// WM_QUIT ignores the filter. Returns 0 for WM_QUIT, -1 when msg is null or hwnd is
// given but not a window, else non-zero.
ORVANE_EXPORT BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);

// As GetMessage without blocking: FALSE when nothing matches. PM_NOREMOVE leaves the
// message queued (and its owned record with the queue).
ORVANE_EXPORT BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags);

// There is no keyboard translation here; always FALSE.
ORVANE_EXPORT BOOL TranslateMessage(const MSG* msg);

// Calls the procedure of msg->hwnd and returns its result. 0 for a thread message, a
// dead window or a window of another thread.
ORVANE_EXPORT LRESULT DispatchMessage(const MSG* msg);

// How a RunLoopUntil ended.
enum class LoopEnd { Done, Quit, TimedOut };

// A modal loop: dispatches messages until done() is true or timeoutMs have passed on the
// clock. done is checked first, after each message served or dispatched, and whenever a
// wait ends, which it does without any message every 100 ms on the clock and at the
// time-out: a condition that changes without a message (a flag of another thread, the
// time) is seen within 100 ms (post WM_NULL to wake the loop at once). Done when done() became true; Quit when WM_QUIT
// arrived first, which is posted again for the enclosing loop; TimedOut when the time ran
// out first. Messages without window are taken and dropped, as a modal loop does.
ORVANE_EXPORT LoopEnd RunLoopUntil(const std::function<bool()>& done, DWORD timeoutMs = INFINITE, Clock& clock = SystemClock());

// Waits until one of the events is set (WAIT_OBJECT_0 + its index; an auto-reset one is
// consumed), or, when window is a window of the calling thread, until something is posted
// or sent to the thread or one of its timers falls due (WAIT_OBJECT_0 + events.size()), or
// until ms have passed on the clock (WAIT_TIMEOUT); WAIT_FAILED for no event and no window
// of the thread. Nothing is served or taken, and a message that already waited may not end
// the wait: take what waits first (PeekMessage), then wait. With a null window or one of
// another thread only the events end the wait, and no queue is made for the thread.
ORVANE_EXPORT DWORD MsgWaitForMultiple(std::span<Event* const> events, DWORD ms, HWND window,
                                       Clock& clock = SystemClock());

// Ends the calling thread's queue now, as its end would: its windows are removed without
// further messages (call DestroyWindow first to get WM_DESTROY), owned records still
// queued are freed on this thread, senders waiting on it get 0, its timers end. A thread
// that ends does this by itself. A later loop call gives the thread a fresh queue.
ORVANE_EXPORT void DetachThreadQueue();

}  // namespace plat
