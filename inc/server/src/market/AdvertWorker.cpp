/*
 * Runs posted jobs one by one on a thread that Post starts on demand. Post queues under lock_ and
 * sets wake_; Next pops a job or sleeps, and Run calls it with the lock released.
 */
#include "server/src/market/AdvertWorker.h"

#include "server/src/log/Log.h"

CAdvertWorker::~CAdvertWorker() { Stop(plat::Thread::kDestroyWaitMs); }

bool CAdvertWorker::Post(Job job) {
  {
    std::lock_guard guard(lock_);
    if (stopped_) return false;
    if (!started_) {
      started_ = thread_.Start([this](plat::StopSignal& stop) { Run(stop); });
      if (!started_) return false;
    }
    jobs_.push_back(std::move(job));
  }
  wake_.Set();
  return true;
}

void CAdvertWorker::Stop(plat::DWORD ms) {
  {
    std::lock_guard guard(lock_);
    stopped_ = true;
  }
  thread_.RequestStop();
  if (!thread_.Join(ms)) QS_LOG(LOG_ERROR, "CAdvertWorker::Stop", L"the advert worker did not end in %d ms", ms);
}

// The next job; false once a stop was asked and nothing is left.
bool CAdvertWorker::Next(plat::StopSignal& stop, Job& job) {
  for (;;) {
    {
      std::lock_guard guard(lock_);
      // The queue is looked at before the stop request, so a stopping worker still drains it.
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
        return true;
      }
      if (stop.Requested()) return false;
    }
    // A Post between the unlock and this wait leaves wake_ set, so its job is not missed.
    plat::WaitForMultiple({&wake_, &stop.StopEvent()}, false, plat::INFINITE, false);
  }
}

void CAdvertWorker::Run(plat::StopSignal& stop) {
  Job job;
  while (Next(stop, job)) {
    try {
      job(stop.StopEvent());
    } catch (...) {
      QS_LOG(LOG_ERROR, "CAdvertWorker::Run", L"an advert job failed");
    }
    // Frees what the job captured before Next may sleep.
    job = nullptr;
  }
}
