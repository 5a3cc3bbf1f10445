#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "PostedMessage.h"
#include "SentCall.h"
#include "WindowRecord.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/msg/MessagePump.h"

namespace plat {

// Which messages a retrieval accepts: hwnd null for any, min = max = 0 for any number.
struct MessageFilter {
  HWND hwnd = nullptr;
  UINT min = 0;
  UINT max = 0;

  bool Matches(HWND target, UINT message) const;
};

// Work taken out of a queue that can no longer be delivered. Its destructor, which must
// run outside every lock, releases the senders with 0 and frees the owned records.
struct DroppedWork {
  DroppedWork() = default;
  ~DroppedWork();
  DroppedWork(const DroppedWork&) = delete;
  DroppedWork& operator=(const DroppedWork&) = delete;

  std::vector<PostedMessage> posted;
  std::vector<std::shared_ptr<SentCall>> sent;
};

// The message queue of one thread. Push*, MarkTimerDue, ClearTimerDue, Wake and SetWaker
// may be called from any thread; everything else only on the owner thread. The queue lock
// is taken after the timer lock and before the event lock; no user code (procedure,
// deleter, waker) runs under it.
class ThreadQueue final : public ThreadWaitHook, public std::enable_shared_from_this<ThreadQueue> {
 public:
  // serial: GetCurrentThreadSerial() of the owner; kernelId its GetCurrentThreadId(), for logs.
  ThreadQueue(DWORD serial, DWORD kernelId) : serial_(serial), kernelId_(kernelId) {}
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  DWORD Serial() const { return serial_; }
  DWORD KernelThreadId() const { return kernelId_; }

  // False, leaving the entry with the caller to drop, when the queue has ended or the
  // target window (null for a thread message) has died.
  bool PushPosted(PostedMessage& entry, const WindowRecord* window);
  bool PushSent(const std::shared_ptr<SentCall>& call, const WindowRecord& window);
  // Takes back a sent call that the owner has not taken yet: true when it was still queued
  // (it will never run); false when the owner has taken it (or it was dropped), so that it
  // is completed once it ends.
  bool WithdrawSent(const std::shared_ptr<SentCall>& call);
  void PushQuit(int exitCode);
  // Called under the timer lock. True when the WM_TIMER was not already waiting.
  bool MarkTimerDue(const WindowRecord& window, UINT_PTR id);
  void ClearTimerDue(HWND hwnd, UINT_PTR id);
  // Calls the waker, if any, on the calling thread.
  void Wake();
  void SetWaker(ThreadWaker waker);

  Event& SentSignal() override { return sentSignal_; }
  // Set (auto-reset) whenever something is posted, a quit is asked for or a timer falls due.
  Event& WorkSignal() { return workSignal_; }
  void ServeSent() override { ServeSentMessages(); }
  // Runs the sent messages waiting now and those that arrive meanwhile; true if any ran.
  bool ServeSentMessages();
  // The first message the filter accepts (sent ones excepted); with remove it leaves the
  // queue, its record (if any) moved to *record, or released to the receiver when record is
  // null.
  bool Take(MSG* out, const MessageFilter& filter, bool remove, OwnedRecord* record = nullptr);
  // Blocks until something was sent or posted, or a quit or timer is due, or ms passed on
  // the clock.
  void WaitForWork(Clock& clock = SystemClock(), DWORD ms = INFINITE);
  std::size_t PendingCount() const;
  // Marks the window dead and moves its waiting messages to `out`.
  void DropWindow(WindowRecord& window, DroppedWork& out);
  // Ends the queue: later pushes fail; everything waiting moves to `out`.
  void Close(DroppedWork& out);

 private:
  using TimerKey = std::pair<HWND, UINT_PTR>;

  std::shared_ptr<SentCall> PopSent();
  bool TakePosted(MSG* out, const MessageFilter& filter, bool remove, OwnedRecord* record);
  bool TakeQuit(MSG* out, bool remove);
  bool TakeTimer(MSG* out, const MessageFilter& filter, bool remove);

  const DWORD serial_;
  const DWORD kernelId_;
  mutable std::mutex mutex_;
  bool closed_ = false;
  std::deque<std::shared_ptr<SentCall>> sent_;
  std::deque<PostedMessage> posted_;
  std::vector<TimerKey> dueTimers_;
  bool quit_ = false;
  int exitCode_ = 0;
  ThreadWaker waker_;
  Event sentSignal_;
  Event workSignal_;
};

}  // namespace plat
