#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "plat/Thread.h"
#include "server/src/ilog/OprLogQueue.h"

// The worker of the operation-log queue: one thread, started by the first record queued in
// the process and never again once stopped. Every second of its clock it runs one pass;
// passes do nothing until the service is ready. The queue is taken on the first ready pass, then
// when more than kPeriodPasses passes went by since, or on the next pass once
// kCountTrigger records were queued since the last batch was sent. The batch is sent
// synchronously on the worker; once the service answered it is dropped (the upload logs a
// refusal), and only a batch whose exchange failed is sent again on the next occasion.
//
// The owner stops the worker with a bounded wait of real time (the destructor waits
// plat::Thread::kDestroyWaitMs). ready and upload run on the worker, with no lock of this
// class held. The clock must outlive the worker.
class COprLogUploader {
 public:
  using Ready = std::function<bool()>;
  // true once the service answered, accepted or refused; false when the exchange failed.
  using Upload = std::function<bool(const std::vector<std::wstring>& texts)>;

  static constexpr int kPeriodPasses = 300;
  static constexpr int kCountTrigger = 40;
  static constexpr plat::DWORD kPassMs = 1000;

  COprLogUploader(COprLogQueue& queue, Ready ready, Upload upload, plat::Clock& clock = plat::SystemClock());
  COprLogUploader(const COprLogUploader&) = delete;
  COprLogUploader& operator=(const COprLogUploader&) = delete;

  // One more record queued.
  void Counted() { logCount_.fetch_add(1); }
  // Starts the worker unless it runs or was stopped; true while it runs. Any thread.
  bool Start();
  // Asks the worker to end and waits up to ms for it; it is never started again.
  void Stop(plat::DWORD ms);
  bool Running() const;

  // One pass, as the worker runs it; for tests that drive the schedule without the thread.
  void Pass();

 private:
  bool Due() const;
  bool SendBatch();  // false when the queue was not taken

  COprLogQueue& queue_;
  const Ready ready_;
  const Upload upload_;
  plat::Clock& clock_;
  std::atomic<int> logCount_{0};
  int passes_ = 0;  // touched by the worker (or a test's Pass) only

  std::mutex startLock_;  // guards stopped_ and the start; never held while joining
  bool stopped_ = false;
  plat::Thread thread_{"OprLogUpload"};
};
