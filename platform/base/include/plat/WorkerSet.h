#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "plat/Export.h"
#include "plat/Thread.h"

namespace plat {

// The owner of a set of worker threads, one per piece of work (a request, a call). Ended
// workers are joined when the next one starts; StopAll asks the running ones to stop and
// joins them with one bounded wait of real time (a shutdown guard, so not on a Clock); the
// destructor does the same with Thread::kDestroyWaitMs.
//
// Any thread. The lock guards the list only: no worker is joined under it, so a worker may
// start another one from its body.
class ORVANE_EXPORT WorkerSet {
 public:
  explicit WorkerSet(std::string threadName);
  ~WorkerSet();
  WorkerSet(const WorkerSet&) = delete;
  WorkerSet& operator=(const WorkerSet&) = delete;

  // Runs body on a new worker; false when the system refused a thread (body not run).
  bool Start(Thread::Body body);
  // Every worker running now is asked to stop; true when all ended within ms. Those that
  // did not stay owned, still asked to stop.
  bool StopAll(DWORD ms);

 private:
  using Workers = std::list<std::unique_ptr<Thread>>;

  // Takes the workers out of the list; with endedOnly, only those whose body returned.
  Workers Take(bool endedOnly);

  const std::string threadName_;
  std::mutex lock_;
  Workers workers_;
};

}  // namespace plat
