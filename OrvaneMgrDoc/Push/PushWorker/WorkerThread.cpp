/*
 * Runs a function in a loop on its own thread and ends it through a flag and two events. Stop sets
 * stop_ and then wake_, which ends a Sleep, and waits for done_, the last thing Loop sets, before
 * it joins.
 */
#include "Push/PushWorker/WorkerThread.h"

#include "Push/PushWorker/EventPool.h"

namespace {

constexpr plat::DWORD kStopStepMs = 50;

}  // namespace

WorkerThread::WorkerThread(plat::Clock& clock) : clock_(clock) {}

WorkerThread::~WorkerThread() { Release(plat::Thread::kDestroyWaitMs); }

bool WorkerThread::Create(Function function) {
  if (Created()) return false;
  done_ = EventPool::Instance().Take();
  wake_ = EventPool::Instance().Take();
  function_ = std::move(function);
  // Still true from an earlier Stop; left so, Loop would end without one call.
  stop_.store(false, std::memory_order_release);
  if (thread_.Start([this](plat::StopSignal&) { Loop(); })) return true;
  EventPool::Instance().Give(std::move(done_));
  EventPool::Instance().Give(std::move(wake_));
  return false;
}

bool WorkerThread::Stop(plat::DWORD ms) {
  if (!Created()) return true;
  stop_.store(true, std::memory_order_release);
  wake_->Set();
  // Time is counted in whole steps: with ms 120, three waits (about 150 ms) pass before false.
  for (plat::DWORD waited = 0; !done_->IsSet(); waited += kStopStepMs) {
    if (waited >= ms) return false;
    done_->Wait(kStopStepMs);
  }
  return thread_.Join(ms);
}

bool WorkerThread::Release(plat::DWORD ms) {
  if (!Created()) return true;
  if (!Stop(ms)) return false;
  EventPool::Instance().Give(std::move(done_));
  EventPool::Instance().Give(std::move(wake_));
  function_ = nullptr;
  return true;
}

bool WorkerThread::Sleep(plat::DWORD ms) {
  if (Stopping()) return true;
  clock_.Wait(*wake_, ms);
  return Stopping();
}

bool WorkerThread::Pause(WorkerThread* worker, plat::Clock& clock, plat::DWORD ms) {
  if (worker != nullptr) return worker->Sleep(ms);
  clock.Sleep(ms);
  return false;
}

void WorkerThread::Loop() {
  while (!Stopping()) {
    if (function_(*this)) break;
  }
  // Created stays true when the function ended the loop itself, so Release must come before
  // another Create.
  stop_.store(true, std::memory_order_release);
  done_->Set();
}
