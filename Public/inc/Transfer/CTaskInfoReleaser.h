#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "plat/Clock.h"
#include "plat/Thread.h"
#include "plat/WorkerSet.h"

struct tagTaskInfo;

// Frees transfer records of the service library once the library has finished with them
// (their finished event is set, or they have none). A record still in use after a wait of
// 5 s is queued for a worker that tries the queue again, one record per pass with a pause
// of 1 s between passes, until it is empty; the worker exists only while records wait.
//
// Any thread. The lock guards the queue and the worker mark; no wait happens under it.
class CTaskInfoReleaser {
 public:
  static constexpr plat::DWORD kFinishWaitMs = 5000;
  static constexpr plat::DWORD kPassPauseMs = 1000;

  // The clock must outlive the releaser. When no worker can be started, refusedText is
  // logged under function (both literals).
  CTaskInfoReleaser(plat::Clock& clock, const wchar_t* function, const wchar_t* refusedText);
  // Stop; the records still queued are freed when finished and otherwise left to the
  // library (never freed under it).
  ~CTaskInfoReleaser();
  CTaskInfoReleaser(const CTaskInfoReleaser&) = delete;
  CTaskInfoReleaser& operator=(const CTaskInfoReleaser&) = delete;

  // Waits up to 5 s of the clock for the record's end, then frees it and nulls request, or
  // queues it (request left as it was). False for a null record, for a record still in use
  // after Stop (left to the caller), or when no worker could be started (the record stays
  // queued for the next call).
  bool DeleteTaskInfo(tagTaskInfo*& request);
  // Ends the worker, then waits for the records still queued and frees each as it ends, all
  // within ms of the clock; later records still in use are not queued. False when the worker
  // did not end in time or a record was still in use at the end (it stays queued).
  bool Stop(plat::DWORD ms = plat::Thread::kDestroyWaitMs);
  // Records queued or being tried by the worker.
  std::size_t Deferred();

 private:
  // Waits for the record's end, cut short by stop when given; true when it ended.
  bool AwaitEnd(tagTaskInfo& request, plat::Event* stop);
  void Run(plat::StopSignal& stop);
  // Takes the head of the queue and frees or requeues it; then the pause.
  void Pass(plat::StopSignal& stop);
  // After the worker's end: frees the queued records that end before the deadline.
  bool Drain(std::uint64_t deadline);

  plat::Clock& clock_;
  const wchar_t* const function_;
  const wchar_t* const refusedText_;
  std::mutex lock_;
  std::deque<tagTaskInfo*> queue_;
  tagTaskInfo* trying_ = nullptr;  // taken from the queue by the worker
  bool working_ = false;           // a worker runs
  bool stopped_ = false;
  plat::WorkerSet workers_{"TMgrTaskInfoDel"};
};
