#pragma once

#include <memory>

#include "Transport/TransportManager/CTransportManager.h"
#include "plat/Clock.h"
#include "plat/Thread.h"

class CTaskDispatch;
class FTLPool;
class ITransferService;

// The transfer manager together with what it runs on: its dispatch queue (owned), its
// tasks made by kind over the given service calls, and the given worker pool. The caller's
// seams carry what lies outside the engine (stores, account, catalogue cache, creator);
// the queue's (waiting, paused, their counts and deletes), the tasks' and the pool's seams
// are filled here.
//
// The manager's threads start with Manager().Init(). Stop ends them, the queue's pop, then
// the pool, whose waiting jobs still commit into the manager's items, and last the release
// of the transfer records of the pool's tasks.
class CTransportEngine {
 public:
  // pool, service and clock must outlive the engine.
  CTransportEngine(TransportManagerSeams seams, FTLPool& pool, ITransferService& service,
                   plat::Clock& clock = plat::SystemClock());
  ~CTransportEngine();  // Stop
  CTransportEngine(const CTransportEngine&) = delete;
  CTransportEngine& operator=(const CTransportEngine&) = delete;

  CTransportManager& Manager() { return *manager_; }
  CTaskDispatch& Queue() { return *queue_; }

  // Each part within ms; false when one did not end in time. Final: the pool refuses
  // later tasks.
  bool Stop(plat::DWORD ms = plat::Thread::kDestroyWaitMs);

 private:
  void FillSeams(TransportManagerSeams& seams);

  FTLPool& pool_;
  ITransferService& service_;
  std::unique_ptr<CTransportManager> manager_;
  std::unique_ptr<CTaskDispatch> queue_;  // over manager_
};
