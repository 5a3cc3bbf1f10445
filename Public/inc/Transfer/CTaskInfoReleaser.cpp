/*
 * Defers the deletion of records whose finished event is not yet set. DeleteTaskInfo tries on the
 * calling thread first and queues the record only when that wait runs out; Run then repeats Pass
 * on a worker until the queue is empty or a stop is asked for. Stop closes the queue to new
 * records, ends the worker and lets Drain handle what remains.
 */
#include "Transfer/CTaskInfoReleaser.h"

#include "Log/Log.h"
#include "server/src/task/TaskInfo.h"

CTaskInfoReleaser::CTaskInfoReleaser(plat::Clock& clock, const wchar_t* function, const wchar_t* refusedText)
    : clock_(clock), function_(function), refusedText_(refusedText) {}

CTaskInfoReleaser::~CTaskInfoReleaser() {
  Stop();
  std::lock_guard<std::mutex> hold(lock_);
  for (tagTaskInfo* request : queue_)
    if (!request->HasFinishedEvent() || request->m_hFinished->IsSet()) delete request;
  queue_.clear();
}

bool CTaskInfoReleaser::AwaitEnd(tagTaskInfo& request, plat::Event* stop) {
  if (!request.HasFinishedEvent()) return true;
  plat::Event* finished = request.m_hFinished.get();
  if (stop == nullptr) return clock_.Wait(*finished, kFinishWaitMs);
  // The finished event stands first, so only its index counts as the end; a stop or a timeout
  // gives false and the record is kept.
  return clock_.WaitAny({finished, stop}, kFinishWaitMs) == plat::WAIT_OBJECT_0;
}

bool CTaskInfoReleaser::DeleteTaskInfo(tagTaskInfo*& request) {
  if (request == nullptr) return false;
  if (AwaitEnd(*request, nullptr)) {
    delete request;
    request = nullptr;
    return true;
  }
  std::lock_guard<std::mutex> hold(lock_);
  // Tested under the lock that Stop sets it under, so no record enters the queue and no worker
  // starts once Stop has passed that point.
  if (stopped_) return false;
  queue_.push_back(request);
  if (working_) return true;
  if (!workers_.Start([this](plat::StopSignal& stop) { Run(stop); })) {
    MGR_LOG(CLog::kError, function_, L"%s", refusedText_);
    return false;
  }
  working_ = true;
  return true;
}

void CTaskInfoReleaser::Run(plat::StopSignal& stop) {
  for (;;) {
    Pass(stop);
    std::lock_guard<std::mutex> hold(lock_);
    // The empty test and the clearing of working_ share one hold of the lock; otherwise
    // DeleteTaskInfo could queue a record for a worker that is already leaving.
    if (queue_.empty() || stop.Requested()) {
      working_ = false;
      return;
    }
  }
}

void CTaskInfoReleaser::Pass(plat::StopSignal& stop) {
  tagTaskInfo* request = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!queue_.empty()) {
      // While the worker waits on it the record is in no queue, so trying_ keeps it in the count
      // of Deferred.
      request = trying_ = queue_.front();
      queue_.pop_front();
    }
  }
  if (request != nullptr) {
    const bool ended = AwaitEnd(*request, &stop.StopEvent());
    if (ended) delete request;
    std::lock_guard<std::mutex> hold(lock_);
    // Goes to the back, so one long transfer does not hold up the records behind it.
    if (!ended) queue_.push_back(request);
    trying_ = nullptr;
  }
  stop.WaitFor(kPassPauseMs, clock_);
}

bool CTaskInfoReleaser::Stop(plat::DWORD ms) {
  const std::uint64_t deadline = clock_.TickCount64() + ms;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
  }
  const bool ended = workers_.StopAll(ms);
  // Drain stands first so that it runs even when the worker did not end in time.
  return Drain(deadline) && ended;
}

bool CTaskInfoReleaser::Drain(std::uint64_t deadline) {
  std::deque<tagTaskInfo*> waiting;
  {
    std::lock_guard<std::mutex> hold(lock_);
    waiting.swap(queue_);
  }
  std::deque<tagTaskInfo*> left;
  for (tagTaskInfo* request : waiting) {
    const std::uint64_t now = clock_.TickCount64();
    // One deadline serves all records: with 600 ms left the next wait is at most 600 ms, and past
    // the deadline it is 0, which still frees a record already finished.
    const auto rest = static_cast<plat::DWORD>(deadline > now ? deadline - now : 0);
    if (!request->HasFinishedEvent() || clock_.Wait(*request->m_hFinished, rest)) {
      delete request;
    } else {
      left.push_back(request);
    }
  }
  std::lock_guard<std::mutex> hold(lock_);
  queue_.insert(queue_.end(), left.begin(), left.end());
  return left.empty();
}

std::size_t CTaskInfoReleaser::Deferred() {
  std::lock_guard<std::mutex> hold(lock_);
  return queue_.size() + (trying_ != nullptr ? 1 : 0);
}
