/*
 * Owns a list of worker threads: Start adds one after clearing out those that ended, and StopAll
 * empties the list, waits, and puts back the workers that overran. Take moves workers out under
 * the lock, so that joining happens outside it.
 */
#include "server/src/adressop/ItemListWorkers.h"

#include <chrono>

namespace {

constexpr plat::DWORD kUnloadWaitMs = plat::Thread::kDestroyWaitMs;

plat::DWORD MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A passed deadline gives 0; cast to the unsigned type, a negative rest would become a huge
  // wait.
  return left.count() > 0 ? static_cast<plat::DWORD>(left.count()) : 0;
}

}  // namespace

CItemListWorkers& CItemListWorkers::Instance() {
  static CItemListWorkers owner;
  return owner;
}

CItemListWorkers::~CItemListWorkers() { StopAll(kUnloadWaitMs); }

CItemListWorkers::Workers CItemListWorkers::Take(bool endedOnly) {
  std::lock_guard guard(lock_);
  Workers taken;
  for (auto it = workers_.begin(); it != workers_.end();) {
    // Fetched before the splice, which moves the node into the other list.
    const auto next = std::next(it);
    if (!endedOnly || !(*it)->Running()) taken.splice(taken.end(), workers_, it);
    it = next;
  }
  return taken;
}

bool CItemListWorkers::Start(plat::Thread::Body body) {
  Take(true);  // ended workers are joined at once as they leave
  auto worker = std::make_unique<plat::Thread>("ItemGetList");
  if (!worker->Start(std::move(body))) return false;
  std::lock_guard guard(lock_);
  workers_.push_back(std::move(worker));
  return true;
}

bool CItemListWorkers::StopAll(plat::DWORD ms) {
  Workers stopping = Take(false);
  // All are asked before the first join, so they wind down together. With 1000 ms, a first join of
  // 600 leaves 400 for the rest.
  for (auto& worker : stopping) worker->RequestStop();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  Workers overrun;
  for (auto& worker : stopping) {
    if (!worker->Join(MsLeft(deadline))) overrun.push_back(std::move(worker));
  }
  // Read before the splice, which empties overrun.
  const bool allEnded = overrun.empty();
  std::lock_guard guard(lock_);
  workers_.splice(workers_.end(), overrun);
  return allEnded;
}
