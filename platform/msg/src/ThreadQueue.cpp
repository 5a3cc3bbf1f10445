/*
 * Holds what waits for one thread: sent calls, posted messages, a quit flag and due timers, all
 * under one lock. Take hands out the last three, while ServeSentMessages runs the sent calls on
 * the owner thread. Pushing sets an event that ends WaitForWork and then calls the waker outside
 * the lock; MarkTimerDue sets only the event, as its caller holds the timer lock and wakes later.
 * DropWindow and Close move undeliverable work to a DroppedWork, which finishes it when destroyed.
 */
#include "ThreadQueue.h"

#include <algorithm>

#include "MessageCore.h"

namespace plat {

namespace {

// Moves the entries that match out of the queue, keeping the order of both.
template <class Queue, class Out, class Pred>
void MoveOut(Queue& queue, Out& out, Pred matches) {
  // The entries to keep go to the front, so the matching ones form one tail that can be moved out
  // and erased in a single step.
  auto first = std::stable_partition(queue.begin(), queue.end(), [&](auto& e) { return !matches(e); });
  std::move(first, queue.end(), std::back_inserter(out));
  queue.erase(first, queue.end());
}

}  // namespace

// With min 5 and max 9, message 7 passes and 10 does not. A filter that names a window also turns
// away thread messages, whose hwnd is null.
bool MessageFilter::Matches(HWND target, UINT message) const {
  if (hwnd && target != hwnd) return false;
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

DroppedWork::~DroppedWork() {
  // Without this a sender that waits with no time limit would block for good on a call nobody will
  // run.
  for (auto& call : sent) call->Complete(false, 0);
}

bool ThreadQueue::PushPosted(PostedMessage& entry, const WindowRecord* window) {
  {
    std::lock_guard lock(mutex_);
    // DropWindow clears alive under this same lock, so no message can slip in after the window's
    // entries were moved out. The entry is moved from only past this check, which leaves it whole
    // for the caller on failure.
    if (closed_ || (window && !window->alive)) return false;
    posted_.push_back(std::move(entry));
    workSignal_.Set();
  }
  Wake();
  return true;
}

bool ThreadQueue::PushSent(const std::shared_ptr<SentCall>& call, const WindowRecord& window) {
  ThreadWaker waker;
  {
    std::lock_guard lock(mutex_);
    if (closed_ || !window.alive) return false;
    sent_.push_back(call);
    waker = waker_;
  }
  // Signalled once the queue is unlocked: the owner, woken, takes the call at once.
  sentSignal_.Set();
  if (waker) waker();
  return true;
}

bool ThreadQueue::WithdrawSent(const std::shared_ptr<SentCall>& call) {
  std::lock_guard lock(mutex_);
  auto it = std::ranges::find(sent_, call);
  // PopSent removes a call under this lock before it runs, so a call still found here has not
  // started, and once erased it cannot.
  if (it == sent_.end()) return false;
  sent_.erase(it);
  return true;
}

void ThreadQueue::PushQuit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    exitCode_ = exitCode;
    workSignal_.Set();
  }
  Wake();
}

bool ThreadQueue::MarkTimerDue(const WindowRecord& window, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  const TimerKey key{window.hwnd, id};
  // A window and id are listed once at most, so an owner that is slow to retrieve finds one
  // WM_TIMER however many periods have passed.
  if (closed_ || !window.alive || std::ranges::find(dueTimers_, key) != dueTimers_.end()) return false;
  dueTimers_.push_back(key);
  workSignal_.Set();
  return true;
}

void ThreadQueue::ClearTimerDue(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  std::erase(dueTimers_, TimerKey{hwnd, id});
}

void ThreadQueue::Wake() {
  ThreadWaker waker;
  {
    std::lock_guard lock(mutex_);
    waker = waker_;
  }
  if (waker) waker();
}

void ThreadQueue::SetWaker(ThreadWaker waker) {
  std::lock_guard lock(mutex_);
  // The old waker ends up in the parameter, which outlives the lock guard, so its destructor runs
  // unlocked.
  std::swap(waker_, waker);
}

bool ThreadQueue::ServeSentMessages() {
  // A procedure run below may end this thread's queue, and the registry and slot may then let go
  // of it; this reference keeps the object valid until the loop is done.
  auto keep = shared_from_this();
  bool any = false;
  // Calls are popped one at a time and run with the lock free, so a procedure can post or send to
  // this same queue.
  while (auto call = PopSent()) {
    MessageCore::Instance().RunSent(*call);
    any = true;
  }
  return any;
}

std::shared_ptr<SentCall> ThreadQueue::PopSent() {
  std::lock_guard lock(mutex_);
  if (sent_.empty()) return nullptr;
  auto call = std::move(sent_.front());
  sent_.pop_front();
  return call;
}

bool ThreadQueue::Take(MSG* out, const MessageFilter& filter, bool remove, OwnedRecord* record) {
  std::lock_guard lock(mutex_);
  // The order sets the priority: a quit waits until no posted message matches the filter, and
  // timers come last.
  return TakePosted(out, filter, remove, record) || TakeQuit(out, remove) || TakeTimer(out, filter, remove);
}

bool ThreadQueue::TakePosted(MSG* out, const MessageFilter& filter, bool remove, OwnedRecord* record) {
  auto it = std::ranges::find_if(posted_, [&](const PostedMessage& p) {
    return filter.Matches(p.msg.hwnd, p.msg.message);
  });
  if (it == posted_.end()) return false;
  *out = it->msg;
  if (remove) {
    if (record) {
      *record = std::move(it->record);
    } else {
      // Clearing the pointer keeps the erase below from freeing the record.
      it->record.Release();  // the receiver owns it from here
    }
    posted_.erase(it);
  }
  return true;
}

// The filter is not consulted, so a quit reaches the caller whatever window or range it asked for.
// Removing it clears the flag, so one PushQuit yields one WM_QUIT; several before that merge, and
// the last exit code counts.
bool ThreadQueue::TakeQuit(MSG* out, bool remove) {
  if (!quit_) return false;
  *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode_), 0, ProcessClock().TickCount(), {}};
  if (remove) quit_ = false;
  return true;
}

bool ThreadQueue::TakeTimer(MSG* out, const MessageFilter& filter, bool remove) {
  auto it = std::ranges::find_if(dueTimers_, [&](const TimerKey& k) { return filter.Matches(k.first, WM_TIMER); });
  if (it == dueTimers_.end()) return false;
  *out = MSG{it->first, WM_TIMER, it->second, 0, ProcessClock().TickCount(), {}};
  if (remove) dueTimers_.erase(it);
  return true;
}

void ThreadQueue::WaitForWork(Clock& clock, DWORD ms) {
  Event* const signals[] = {&workSignal_, &sentSignal_};
  clock.WaitAny(signals, ms);
}

std::size_t ThreadQueue::PendingCount() const {
  std::lock_guard lock(mutex_);
  return posted_.size() + dueTimers_.size() + (quit_ ? 1 : 0);
}

void ThreadQueue::DropWindow(WindowRecord& window, DroppedWork& out) {
  std::lock_guard lock(mutex_);
  // Clearing alive and emptying the lists under one lock is what lets the push checks rely on it.
  window.alive = false;
  MoveOut(posted_, out.posted, [&](const PostedMessage& p) { return p.msg.hwnd == window.hwnd; });
  MoveOut(sent_, out.sent, [&](const std::shared_ptr<SentCall>& c) { return c->hwnd == window.hwnd; });
  std::erase_if(dueTimers_, [&](const TimerKey& k) { return k.first == window.hwnd; });
}

void ThreadQueue::Close(DroppedWork& out) {
  // Declared before the lock guard, it is destroyed after it.
  ThreadWaker waker;  // released after the lock
  std::lock_guard lock(mutex_);
  closed_ = true;
  MoveOut(posted_, out.posted, [](const PostedMessage&) { return true; });
  MoveOut(sent_, out.sent, [](const std::shared_ptr<SentCall>&) { return true; });
  dueTimers_.clear();
  quit_ = false;
  std::swap(waker_, waker);
}

}  // namespace plat
