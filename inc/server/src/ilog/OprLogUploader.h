#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "plat/Event.h"
#include "plat/Thread.h"
#include "server/src/ilog/OprLogQueue.h"

// The worker of the operation-log queue: one thread, started by the first record queued in
// the process and never again once stopped. Its passes fall on a grid of one a second of its
// clock; passes do nothing until the service is ready. The queue is taken on the first ready
// pass, then when more than kPeriodPasses passes went by since, or on the next pass once
// kCountTrigger records were queued since the last batch was sent. The batch is sent
// synchronously on the worker; once the service answered it is dropped (the upload logs a
// refusal), and only a batch whose exchange failed is sent again on the next occasion.
//
// The worker does not wake for passes that would only count: it waits, in one wait, until
// the period's pass, and without a time-out while the service is not ready. Counted (at the
// kCountTrigger-th record) and Wake (the service became ready) cut that wait short; the
// pass then comes at the next second of the grid.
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

  // One more record queued; the kCountTrigger-th since the last batch wakes the worker.
  void Counted();
  // The service may have become ready: the worker looks at its next pass. Any thread.
  void Wake() { wake_.Set(); }
  // Starts the worker unless it runs or was stopped; true while it runs. Any thread.
  bool Start();
  // Asks the worker to end and waits up to ms for it; it is never started again.
  void Stop(plat::DWORD ms);
  bool Running() const;

  // One pass, as the worker runs it; for tests that drive the schedule without the thread.
  void Pass();

 private:
  void Run(plat::StopSignal& stop);
  // Passes from now that would only count (kForever while the service is not ready, 0 when
  // the next pass may send).
  int IdlePasses();
  // Waits on the clock until tick, or without time-out for 0; false once stopped. With
  // woken, Counted or Wake end the wait early and set it; without, they do not end it.
  bool WaitUntil(std::uint64_t tick, plat::StopSignal& stop, bool* woken);
  bool Due() const;
  bool SendBatch();  // false when the queue was not taken

  COprLogQueue& queue_;
  const Ready ready_;
  const Upload upload_;
  plat::Clock& clock_;
  std::atomic<int> logCount_{0};
  int passes_ = 0;        // touched by the worker (or a test's Pass) only
  bool takeFailed_ = false;  // the last due pass could not take the queue: due again next pass
  plat::Event wake_{plat::Event::Mode::Auto};

  std::mutex startLock_;  // guards stopped_ and the start; never held while joining
  bool stopped_ = false;
  plat::Thread thread_{"OprLogUpload"};
};
