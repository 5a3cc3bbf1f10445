#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "plat/Thread.h"

// The owner of the contact-list worker threads, one per asynchronous call. Ended workers are
// joined when the next one starts; StopAll asks the running ones to stop and joins them with
// one bounded wait of real time (a shutdown guard, so not on plat::Clock). The process-wide
// owner stops its workers the same way when the library unloads.
//
// Any thread. The lock guards the list only: no worker is joined under it, so a worker may
// start another call from its callback.
class CItemListWorkers {
 public:
  static CItemListWorkers& Instance();

  CItemListWorkers() = default;
  ~CItemListWorkers();
  CItemListWorkers(const CItemListWorkers&) = delete;
  CItemListWorkers& operator=(const CItemListWorkers&) = delete;

  // Runs body on a new worker; false when the system refused a thread.
  bool Start(plat::Thread::Body body);
  // Every worker running now is asked to stop; true when all ended within ms. Those that
  // did not stay owned, still asked to stop.
  bool StopAll(plat::DWORD ms);

 private:
  using Workers = std::list<std::unique_ptr<plat::Thread>>;

  // Takes the workers out of the list; with endedOnly, only those whose body returned.
  Workers Take(bool endedOnly);

  std::mutex lock_;
  Workers workers_;
};
