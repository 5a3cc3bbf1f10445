#pragma once

#include <memory>
#include <optional>

#include "OwnedRecord.h"
#include "QueueRegistry.h"
#include "SentCall.h"
#include "TimerService.h"
#include "WindowRegistry.h"

namespace plat {

// The process's message state: window handles, thread queues and timers, and the steps
// that involve more than one of them.
//
// Lock order: the timer lock before a queue lock, the queue lock before the event lock of
// plat::Event. The window and queue registry locks are leaves. No lock is held while a
// window procedure, a record deleter or a waker runs.
class MessageCore {
 public:
  // Lives until static destruction; the timer thread is stopped first.
  static MessageCore& Instance();

  MessageCore(const MessageCore&) = delete;
  MessageCore& operator=(const MessageCore&) = delete;

  WindowRegistry& Windows() { return windows_; }
  QueueRegistry& Queues() { return queues_; }
  TimerService& Timers() { return timers_; }

  static bool OwnedByCaller(const WindowRecord& window);
  LRESULT CallProcedure(const WindowRecord& window, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the message on the owner thread: directly there, else queued and waited for
  // (ms; serving the caller's sent messages when serve). Empty when it was not handled.
  std::optional<LRESULT> Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD ms, bool serve);
  // Queues the call for the owner thread of the window and waits; empty when not handled.
  // When ms run out, a call the owner has not taken is withdrawn and never runs; one it has
  // taken is waited for to its end.
  std::optional<LRESULT> Deliver(const WindowRecord& window, const std::shared_ptr<SentCall>& call,
                                 DWORD ms, bool serve);
  // Owner thread: runs a call taken from its queue and completes it.
  void RunSent(SentCall& call);
  // Owner thread: a posted message taken from its queue with its record goes to its
  // window's procedure, which owns the record from then on. One whose window is not the
  // caller's (gone, or none) reaches no handler: its record stays in `record`, to be freed.
  LRESULT DispatchTaken(const MSG& msg, OwnedRecord& record);
  // Owner thread: WM_DESTROY, then the handle goes.
  BOOL DestroyOnOwner(HWND hwnd);
  void DetachCurrentThread();

 private:
  MessageCore() = default;
  void Retire(WindowRecord& window);

  WindowRegistry windows_;
  QueueRegistry queues_;
  TimerService timers_;  // last: its thread stops before the registries go
};

}  // namespace plat
