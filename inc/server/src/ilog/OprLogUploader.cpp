/*
 * Sends the queued operation logs in batches from one worker thread that keeps to a one-second
 * grid. Run alternates Pass, which takes and uploads the queue when Due says so, with a wait whose
 * length IdlePasses derives from passes_. Other threads reach the worker through logCount_, wake_
 * and the stop signal.
 */
#include "server/src/ilog/OprLogUploader.h"

COprLogUploader::COprLogUploader(COprLogQueue& queue, Ready ready, Upload upload, plat::Clock& clock)
    : queue_(queue), ready_(std::move(ready)), upload_(std::move(upload)), clock_(clock) {}

namespace {

constexpr int kForever = -1;

}  // namespace

bool COprLogUploader::Start() {
  std::lock_guard guard(startLock_);
  if (stopped_ || thread_.Running()) return thread_.Running();
  return thread_.Start([this](plat::StopSignal& stop) { Run(stop); });
}

void COprLogUploader::Counted() {
  // Only the call that brings the count to exactly 40 sets the event; later records stay silent
  // until SendBatch resets the count.
  if (logCount_.fetch_add(1) + 1 == kCountTrigger) wake_.Set();
}

// next is the tick of the grid's coming pass. Passes slept over count as the passes they
// stand for, while the service was ready.
void COprLogUploader::Run(plat::StopSignal& stop) {
  std::uint64_t next = clock_.TickCount64();
  while (!stop.Requested()) {
    Pass();
    next += kPassMs;
    const bool ready = ready_();
    const int idle = IdlePasses();
    if (idle != 0) {
      bool woken = false;
      if (!WaitUntil(idle == kForever ? 0 : next + idle * std::uint64_t{kPassMs}, stop, &woken)) return;
      const std::uint64_t now = clock_.TickCount64();
      // Example: woken 2500 ms after next, 2500 / 1000 + 1 = 3 passes count as slept, which puts
      // next ahead of now again. Woken before next, none does.
      const int slept = !woken ? idle : now >= next ? static_cast<int>((now - next) / kPassMs) + 1 : 0;
      next += slept * std::uint64_t{kPassMs};
      if (ready) passes_ += slept;
    }
    if (!WaitUntil(next, stop, nullptr)) return;
  }
}

int COprLogUploader::IdlePasses() {
  if (!ready_()) return kForever;
  if (takeFailed_ || Due()) return 0;
  // A pass that sends leaves passes_ at 1, so 300 passes are slept over; passes_ is then 301 and
  // the coming pass is due.
  return kPeriodPasses + 1 - passes_;
}

bool COprLogUploader::WaitUntil(std::uint64_t tick, plat::StopSignal& stop, bool* woken) {
  for (;;) {
    const std::uint64_t now = clock_.TickCount64();
    if (tick != 0 && now >= tick) return !stop.Requested();
    const plat::DWORD ms = tick == 0 ? plat::INFINITE : static_cast<plat::DWORD>(tick - now);
    const plat::DWORD got = clock_.WaitAny({&stop.StopEvent(), &wake_}, ms);
    if (got == plat::WAIT_OBJECT_0 || stop.Requested()) return false;
    // Without woken the signal is used up and the wait goes on; nothing is lost, since the pass
    // that follows checks ready_ and Due itself.
    if (got == plat::WAIT_OBJECT_0 + 1 && woken != nullptr) {
      *woken = true;
      return true;
    }
  }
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
  takeFailed_ = Due() && !SendBatch();
  if (takeFailed_) return;  // the queue lock was not had: due again next pass
  ++passes_;
}

bool COprLogUploader::SendBatch() {
  std::vector<std::wstring> texts;
  if (!queue_.TakeBatch(&texts)) return false;
  // Reset once the queue is taken, whatever the upload gives: a failed batch waits for the next
  // period or count trigger instead of being retried every second.
  passes_ = 0;
  if (!texts.empty()) {
    logCount_ = 0;
    if (!upload_(texts)) return true;
  }
  queue_.DropBatch();
  return true;
}
