/*
 * Runs queued jobs on threads started on demand up to a limit. AddJob numbers a job and puts it
 * into waiting_; WorkerLoop moves it to running_, executes it outside lock_ and takes it out
 * again. Methods ending in Locked expect the caller to hold lock_. After the queue or the counts
 * change, UpdateSignalsLocked derives workReady_ and slotFree_ from them anew, and waiting threads
 * look at the state again once woken.
 */
#include "Transfer/CFThreadPool.h"

#include <climits>

#include "Log/Log.h"

namespace {

constexpr int kMinThreads = 0;

}  // namespace

CFThreadPool::CFThreadPool(plat::Clock& clock, int lastJobNumber) : clock_(clock), lastJobNumber_(lastJobNumber) {
  std::lock_guard<std::mutex> hold(lock_);
  UpdateSignalsLocked();
}

CFThreadPool::~CFThreadPool() { Stop(kDestroyWaitMs); }

bool CFThreadPool::Start(int maxThreads) {
  if (maxThreads < 0) return false;
  std::lock_guard<std::mutex> hold(lock_);
  // Sets the limit only; threads are started by AddJob.
  maxThreads_ = maxThreads;
  return true;
}

int CFThreadPool::AddJob(std::unique_ptr<CFJobBase>& job) {
  const std::uint64_t start = clock_.TickCount64();
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    // Looked at in each round, because Stop sets slotFree_ to wake waiting submitters. A refused
    // job stays with the caller.
    if (stopping_) return kSubmitStopped;
    if (waiting_.size() < kMaxWaitingJobs) break;
    const std::uint64_t waited = clock_.TickCount64() - start;
    if (waited >= kSubmitWaitMs) return kSubmitTimedOut;
    hold.unlock();
    clock_.Wait(slotFree_, static_cast<plat::DWORD>(kSubmitWaitMs - waited));
    hold.lock();
  }
  lastJobNumber_ = lastJobNumber_ == INT_MAX ? 1 : lastJobNumber_ + 1;
  job->SetNumber(lastJobNumber_);
  // The arrival number keeps keys unique and breaks ties: (0, 7) runs before (0, 8), and (-1, 9)
  // before both.
  const Key key(job->Priority(), ++arrivals_);
  waiting_.emplace(key, std::move(job));
  UpdateSignalsLocked();
  if (static_cast<int>(running_.size()) <= threadCount_ && threadCount_ < maxThreads_) StartWorkerLocked();
  return kSubmitted;
}

void CFThreadPool::GetTaskCount(int& running, int& waiting) {
  // Both numbers are read under one hold, so a job moving from waiting to running is not counted
  // twice or missed.
  std::lock_guard<std::mutex> hold(lock_);
  running = static_cast<int>(running_.size());
  waiting = static_cast<int>(waiting_.size());
}

int CFThreadPool::ThreadCount() {
  std::lock_guard<std::mutex> hold(lock_);
  return threadCount_;
}

int CFThreadPool::MaxThreads() {
  std::lock_guard<std::mutex> hold(lock_);
  return maxThreads_;
}

bool CFThreadPool::Stop(plat::DWORD ms) {
  std::map<Key, std::unique_ptr<CFJobBase>> abandoned;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    abandoned.swap(waiting_);
    for (CFJobBase* job : running_) job->RequestStop();
    UpdateSignalsLocked();
  }
  // Outside lock_, so that a job calling back into the pool while it is abandoned or freed does
  // not block on it.
  for (auto& [key, job] : abandoned) job->Abandon();
  abandoned.clear();
  return workers_.StopAll(ms);
}

// A thread takes a waiting job before it considers leaving, so no job is left behind by a
// thread that leaves.
void CFThreadPool::WorkerLoop(plat::StopSignal& stop) {
  for (;;) {
    std::unique_ptr<CFJobBase> job;
    {
      std::lock_guard<std::mutex> hold(lock_);
      job = TakeJobLocked();
      if (!job && (stopping_ || surplus_ > 0)) {
        if (surplus_ > 0) --surplus_;
        --threadCount_;
        UpdateSignalsLocked();
        return;
      }
    }
    if (!job) {
      // Waking is only a hint: another thread may have taken the job, so the loop checks again
      // under lock_.
      clock_.WaitAny({&stop.StopEvent(), &workReady_}, plat::INFINITE);
      continue;
    }
    job->Execute();
    // Declared after job and so destroyed before it: lock_ is released by the time the job is
    // freed.
    std::lock_guard<std::mutex> hold(lock_);
    EndJobLocked(job.get());
  }
}

std::unique_ptr<CFJobBase> CFThreadPool::TakeJobLocked() {
  if (stopping_ || waiting_.empty()) return nullptr;
  std::unique_ptr<CFJobBase> job = std::move(waiting_.begin()->second);
  waiting_.erase(waiting_.begin());
  // Done in the same hold as the removal, so Stop finds the job either waiting or running.
  running_.insert(job.get());
  UpdateSignalsLocked();
  jobTaken_.Set();
  if (waiting_.size() <= kLowBacklog) backlogLow_.Set();
  return job;
}

// The job leaves the running ones before it is freed, so that Stop never reaches a freed
// job; a job ending with none waiting sends one idle thread away.
void CFThreadPool::EndJobLocked(CFJobBase* job) {
  running_.erase(job);
  // The last condition caps pending departures: with two threads, surplus_ goes no higher than 2.
  if (waiting_.empty() && threadCount_ > kMinThreads && !stopping_ && surplus_ < threadCount_ - kMinThreads) {
    ++surplus_;
  }
  UpdateSignalsLocked();
}

void CFThreadPool::StartWorkerLocked() {
  ++threadCount_;
  if (workers_.Start([this](plat::StopSignal& stop) { WorkerLoop(stop); })) return;
  // Takes back the count, as no WorkerLoop will do it. The job stays queued and AddJob still
  // reports kSubmitted.
  --threadCount_;
  MGR_LOG(CLog::kError, L"CFThreadPool::AddJob", L"线程池创建工作线程失败！");
}

void CFThreadPool::UpdateSignalsLocked() {
  // Surplus and stop count as work too, since idle threads must wake in order to leave.
  if (!waiting_.empty() || surplus_ > 0 || stopping_) {
    workReady_.Set();
  } else {
    workReady_.Reset();
  }
  if (waiting_.size() < kMaxWaitingJobs || stopping_) {
    slotFree_.Set();
  } else {
    slotFree_.Reset();
  }
}
