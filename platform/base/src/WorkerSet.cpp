/*
 * Keeps a list of threads with one common name and stops them together. Workers are moved out of
 * the list under the lock but waited for without it, so a slow one does not block other callers.
 */
#include "plat/WorkerSet.h"

#include <chrono>

namespace plat {
namespace {

DWORD MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

}  // namespace

WorkerSet::WorkerSet(std::string threadName) : threadName_(std::move(threadName)) {}

WorkerSet::~WorkerSet() { StopAll(Thread::kDestroyWaitMs); }

WorkerSet::Workers WorkerSet::Take(bool endedOnly) {
  std::lock_guard guard(lock_);
  Workers taken;
  for (auto it = workers_.begin(); it != workers_.end();) {
    // splice moves the node into taken, where its successor would be the wrong one, so the next
    // position is read first.
    const auto next = std::next(it);
    if (!endedOnly || !(*it)->Running()) taken.splice(taken.end(), workers_, it);
    it = next;
  }
  return taken;
}

bool WorkerSet::Start(Thread::Body body) {
  Take(true);  // ended workers are joined as they leave the list
  auto worker = std::make_unique<Thread>(threadName_);
  if (!worker->Start(std::move(body))) return false;
  std::lock_guard guard(lock_);
  workers_.push_back(std::move(worker));
  return true;
}

bool WorkerSet::StopAll(DWORD ms) {
  Workers stopping = Take(false);
  // All are asked before any is waited for, and they share one deadline: three workers and 3000 ms
  // take about 3 s at most, not 9.
  for (auto& worker : stopping) worker->RequestStop();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  Workers overrun;
  for (auto& worker : stopping) {
    if (!worker->Join(MsLeft(deadline))) overrun.push_back(std::move(worker));
  }
  const bool allEnded = overrun.empty();
  std::lock_guard guard(lock_);
  // Workers that overran go back into the list, so a later StopAll can wait for them again.
  workers_.splice(workers_.end(), overrun);
  return allEnded;
}

}  // namespace plat
