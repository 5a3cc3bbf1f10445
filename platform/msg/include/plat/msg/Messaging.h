#pragma once

#include <memory>
#include <type_traits>

#include "plat/Export.h"
#include "plat/msg/Messages.h"

// Threads and locks: each window belongs to the thread that created it; its procedure only
// ever runs there. Inside the core the timer lock is taken before a queue lock and a queue
// lock before the event lock of plat::Event; the handle and queue registries' locks are
// leaves. No lock is held while a window procedure, a record deleter or a waker runs, so
// these may call any function of the message core.
namespace plat {

// Queues a message for the window's owner thread and returns at once. Any thread.
// FALSE for a dead handle or when the owner thread's queue has ended.
ORVANE_EXPORT BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the window procedure on the owner thread and returns its result. On the owner
// thread it is a direct call. From another thread the caller blocks until the owner thread
// has handled it; meanwhile the caller keeps serving messages sent to its own thread, so
// two threads sending to each other do not deadlock. 0 when the handle is dead or the
// window dies or its owner thread's queue ends before the message was handled.
ORVANE_EXPORT LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// SendMessage with a bound on the wait for the owner thread to take the message (ms; the
// owner thread's direct call has none). Non-zero when the procedure ran, with its result
// stored in *result (may be null); 0 on time-out, dead handle or ended queue. A message
// that times out before the owner took it is taken back: it never runs, so lParam may
// point into the caller's frame. One the owner has already started when the time runs out
// is waited for to its end (serving sends to the caller meanwhile, even with SMTO_BLOCK)
// and answers as handled. See SMTO_* in Messages.h for the flags.
ORVANE_EXPORT LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                         UINT timeoutMs, DWORD_PTR* result);

// Queues a message without window (hwnd null) for the thread with that serial
// (plat::GetCurrentThreadSerial() of the thread; serials are never reused, so a post meant
// for a thread that ended reaches no other). FALSE when that thread has no message queue: a
// thread gets one when it creates a window or first calls GetMessage, PeekMessage,
// RunLoopUntil, ProcessPendingMessages or SetThreadWaker.
ORVANE_EXPORT BOOL PostThreadMessage(DWORD threadSerial, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the calling thread's loop to end: once no posted message is left, GetMessage
// returns 0 with WM_QUIT and wParam = exitCode.
ORVANE_EXPORT void PostQuitMessage(int exitCode);

// Frees a record handed to PostOwnedMessage.
using RecordDeleter = void (*)(void* record);

// Posts a message that carries a heap record the receiver frees. Until the message is
// handed out by GetMessage or PeekMessage(PM_REMOVE), the queue owns the record: when the
// message cannot be delivered the record is freed with freeRecord on the thread that
// drops it (the poster for a dead handle, the owner thread when the window is destroyed
// or its queue ends). Afterwards the receiver owns it. wParam and lParam are passed as
// given; the record's address is normally one of them.
ORVANE_EXPORT BOOL PostOwnedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, void* record,
                                    RecordDeleter freeRecord);

// The typed form: the record's address travels as wParam; the receiver takes it back with
// AdoptRecord<T>(wParam). T may be an array type (T[]).
template <class T>
BOOL PostOwnedMessage(HWND hwnd, UINT message, std::unique_ptr<T> record, LPARAM lParam = 0) {
  using Element = std::remove_extent_t<T>;
  Element* raw = record.release();
  RecordDeleter drop = [](void* p) { std::default_delete<T>()(static_cast<Element*>(p)); };
  return PostOwnedMessage(hwnd, message, reinterpret_cast<WPARAM>(raw), lParam, raw, drop);
}

// PostOwnedMessage for the thread with that serial (a message without window, as
// PostThreadMessage): FALSE, the record freed on the calling thread, when the thread has no
// queue; a record still queued when the queue closes is freed on the owner thread.
ORVANE_EXPORT BOOL PostOwnedThreadMessage(DWORD threadSerial, UINT message, WPARAM wParam, LPARAM lParam, void* record,
                                          RecordDeleter freeRecord);

// The typed form: the record's address travels as wParam (AdoptRecord<T> takes it back).
template <class T>
BOOL PostOwnedThreadMessage(DWORD threadSerial, UINT message, std::unique_ptr<T> record, LPARAM lParam = 0) {
  using Element = std::remove_extent_t<T>;
  Element* raw = record.release();
  RecordDeleter drop = [](void* p) { std::default_delete<T>()(static_cast<Element*>(p)); };
  return PostOwnedThreadMessage(threadSerial, message, reinterpret_cast<WPARAM>(raw), lParam, raw, drop);
}

template <class T>
std::unique_ptr<T> AdoptRecord(WPARAM wParam) {
  return std::unique_ptr<T>(reinterpret_cast<std::remove_extent_t<T>*>(wParam));
}

}  // namespace plat
