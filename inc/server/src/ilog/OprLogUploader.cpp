#include "server/src/ilog/OprLogUploader.h"

COprLogUploader::COprLogUploader(COprLogQueue& queue, Ready ready, Upload upload, plat::Clock& clock)
    : queue_(queue), ready_(std::move(ready)), upload_(std::move(upload)), clock_(clock) {}

bool COprLogUploader::Start() {
  std::lock_guard guard(startLock_);
  if (stopped_ || thread_.Running()) return thread_.Running();
  return thread_.Start([this](plat::StopSignal& stop) {
    while (!stop.Requested()) {
      Pass();
      if (stop.WaitFor(kPassMs, clock_)) return;
    }
  });
}

void COprLogUploader::Stop(plat::DWORD ms) {
  {
    std::lock_guard guard(startLock_);
    stopped_ = true;
  }
  thread_.RequestStop();
  thread_.Join(ms);
}

bool COprLogUploader::Running() const { return thread_.Running(); }

bool COprLogUploader::Due() const {
  return passes_ == 0 || passes_ > kPeriodPasses || logCount_.load() >= kCountTrigger;
}

void COprLogUploader::Pass() {
  if (!ready_()) return;
  if (Due() && !SendBatch()) return;  // the queue lock was not had: due again next pass
  ++passes_;
}

bool COprLogUploader::SendBatch() {
  std::vector<std::wstring> texts;
  if (!queue_.TakeBatch(&texts)) return false;
  passes_ = 0;
  if (!texts.empty()) {
    logCount_ = 0;
    if (!upload_(texts)) return true;
  }
  queue_.DropBatch();
  return true;
}
