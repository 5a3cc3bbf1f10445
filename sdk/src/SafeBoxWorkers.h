#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "plat/Thread.h"

namespace sdk {

// The owner of the safe-box worker threads, one per request. Ended workers are joined when
// the next one starts; StopAll joins the running ones with one bounded wait of real time (a
// shutdown guard, so not on plat::Clock). A worker's request cannot be interrupted: it ends
// within the HTTP layer's time-outs, sooner once the engines refuse requests. The
// process-wide owner waits the same way when the library unloads.
//
// Any thread. The lock guards the list only: no worker is joined under it, so a callback
// may start another request.
class SafeBoxWorkers {
 public:
  static SafeBoxWorkers& Instance();

  SafeBoxWorkers() = default;
  ~SafeBoxWorkers();
  SafeBoxWorkers(const SafeBoxWorkers&) = delete;
  SafeBoxWorkers& operator=(const SafeBoxWorkers&) = delete;

  // Runs body on a new worker; false when the system refused a thread (body is dropped
  // without running).
  bool Start(plat::Thread::Body body);
  // True when every worker running now ended within ms; those that did not stay owned.
  bool StopAll(plat::DWORD ms);

 private:
  using Workers = std::list<std::unique_ptr<plat::Thread>>;

  // Takes the workers out of the list; with endedOnly, only those whose body returned.
  Workers Take(bool endedOnly);

  std::mutex lock_;
  Workers workers_;
};

}  // namespace sdk
