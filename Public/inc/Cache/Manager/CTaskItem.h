#pragma once

#include <atomic>
#include <cstdint>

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
// Life: made by an edit entry point of the manager (not done, status -1); executed once on
// the worker; finished by its completion callback on a thread of the service library, or by
// Execute itself when the call fails at once; then the cache thread applies the result and
// destroys it. Once the call was issued, Execute and the worker never touch the task again:
// the task may be destroyed as soon as it is done. The finisher writes the reply fields,
// then the status, then done (release); the result step reads them after Done() (acquire).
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

  bool Done() const { return done_.load(std::memory_order_acquire) != 0; }
  // 0 or the failure code; -1 until the task is done.
  std::int32_t Status() const { return status_; }

  OutLinkRequest* request = nullptr;   // the share-link tasks' caller record; not owned
  plat::HWND replyWindow = nullptr;    // who hears the answer, for the tasks that have one

 protected:
  CTaskItem() = default;

  // Stores the status and sets done: the finisher's last touch of the task.
  void Finish(std::int32_t status) {
    status_ = status;
    done_.store(1, std::memory_order_release);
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
  std::atomic<std::int32_t> done_{0};
  std::int32_t status_ = -1;
};
