/*
 * Runs queued jobs on one thread that the first successful Post starts: Post appends under the
 * lock and sets the event, and Run drains the queue before it waits again.
 */
#include "server/src/msg/MsgAttachmentWorker.h"

#include "plat/Clock.h"
#include "server/src/log/Log.h"

CMsgAttachmentWorker::~CMsgAttachmentWorker() { Stop(plat::Thread::kDestroyWaitMs); }

bool CMsgAttachmentWorker::Post(Job job) {
  {
    std::lock_guard guard(lock_);
    if (stopped_ || jobs_.size() >= kMaxQueued) return false;
    if (!thread_.Running() && !thread_.Start([this](plat::StopSignal& stop) { Run(stop); })) return false;
    jobs_.push_back(std::move(job));
  }
  posted_.Set();
  return true;
}

void CMsgAttachmentWorker::Stop(plat::DWORD ms) {
  {
    std::lock_guard guard(lock_);
    // Set under the lock that Post also takes, so no job can enter the queue after the clear.
    stopped_ = true;
    jobs_.clear();
  }
  thread_.RequestStop();
  if (!thread_.Join(ms)) QS_LOG(LOG_WARN, "CMsgAttachmentWorker::Stop", L"worker still busy after %u ms", ms);
}

bool CMsgAttachmentWorker::Take(Job* job) {
  std::lock_guard guard(lock_);
  if (jobs_.empty()) return false;
  *job = std::move(jobs_.front());
  jobs_.pop_front();
  return true;
}

void CMsgAttachmentWorker::Run(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    Job job;
    if (Take(&job)) {
      job();
      continue;
    }
    // posted_ resets itself on wake-up and several posts may leave one signal, which is why the
    // loop empties the queue first.
    plat::SystemClock().WaitAny({&stop.StopEvent(), &posted_}, plat::INFINITE);
  }
}
