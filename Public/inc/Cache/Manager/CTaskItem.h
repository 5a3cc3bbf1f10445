#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "plat/Event.h"
#include "plat/WinTypes.h"

class ICatalogEditService;
struct OutLinkRequest;

// What Execute reports: the status the service call gave at once (0: issued).
struct TaskExecResult {
  std::int32_t reserved = 0;
  std::int32_t status = 0;
};

// One catalogue edit, queued on the edit worker (CCacheUtils).
//
// Life: made by an edit entry point of the manager (not done, status -1); taken by the worker
// (issued from then on) and executed once; finished by its completion callback on a thread
// of the service library, or by Execute itself when the call fails at once; then the cache
// thread applies the result and destroys it. Once the call was issued, Execute and the worker
// never touch the task again: the task may be destroyed as soon as it is done. The finisher
// writes the reply fields, then the status, then done (release); the result step reads them
// after Done() (acquire).
// When its owner goes first, Abandon decides who frees the task: the owner at once when it
// was never issued or is done, else its finisher, when the late reply comes.
class CTaskItem {
 public:
  virtual ~CTaskItem() = default;
  CTaskItem(const CTaskItem&) = delete;
  CTaskItem& operator=(const CTaskItem&) = delete;

  // Issues the task's service call through service (worker thread).
  virtual TaskExecResult Execute(ICatalogEditService& service) = 0;
  // True: the worker destroys the task after Execute and no result is applied. Asked before
  // Execute, so it must not depend on the outcome.
  virtual bool NoResultWanted() const { return false; }

  bool Done() const { return done_.load(std::memory_order_acquire) == kDone; }
  // Set by the worker as it takes the task, before Execute: a reply may come from then on.
  void MarkIssued() { issued_.store(true, std::memory_order_release); }
  // Set once the task is done (by its finisher, after done): the cache thread that applies
  // the result wakes for it. Given before the task is queued.
  void SetDoneSignal(std::shared_ptr<plat::Event> signal) { doneSignal_ = std::move(signal); }
  bool Issued() const { return issued_.load(std::memory_order_acquire); }
  // The owner lets go of the task (its result will never be applied). True: the caller
  // destroys it now. False: a reply is still due and the finisher destroys the task.
  bool Abandon() {
    if (!Issued()) return true;
    std::int32_t expected = kPending;
    return !done_.compare_exchange_strong(expected, kAbandoned, std::memory_order_acq_rel);
  }
  // 0 or the failure code; -1 until the task is done.
  std::int32_t Status() const { return status_; }

  OutLinkRequest* request = nullptr;   // the share-link tasks' caller record; not owned
  plat::HWND replyWindow = nullptr;    // who hears the answer, for the tasks that have one

 protected:
  CTaskItem() = default;

  // Stores the status and sets done: the finisher's last touch of the task. A task its
  // owner abandoned is destroyed here instead.
  void Finish(std::int32_t status) {
    status_ = status;
    // Taken first: once done, the task may be destroyed by the result step at any moment.
    const std::shared_ptr<plat::Event> signal = doneSignal_;
    std::int32_t expected = kPending;
    if (!done_.compare_exchange_strong(expected, kDone, std::memory_order_acq_rel)) delete this;
    if (signal) signal->Set();
  }
  // Finishes the task with rc when the call failed at once; the value Execute returns.
  TaskExecResult FailedAtOnce(std::int32_t rc) {
    if (rc != 0) Finish(rc);
    return {0, rc};
  }
  // The task a completion callback belongs to, from the user data of its reply record.
  template <class Task, class Record>
  static Task* FromRecord(const Record& record) {
    if constexpr (requires { record.pUserData; }) {
      return static_cast<Task*>(record.pUserData);
    } else {
      return static_cast<Task*>(record.userData);
    }
  }

 private:
  enum : std::int32_t { kPending = 0, kDone = 1, kAbandoned = 2 };

  std::atomic<std::int32_t> done_{kPending};
  std::atomic<bool> issued_{false};
  std::int32_t status_ = -1;
  std::shared_ptr<plat::Event> doneSignal_;
};
