#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "plat/Event.h"
#include "plat/Export.h"

namespace plat {

// Threads that no owner joins. Each is counted until its body returns and its thread has
// been joined (after the thread-local destructors of the libraries it used), so that
// shutdown can wait for all of them with a bound (WaitForDetachedWorkers) and exit handlers
// never run beside a worker's thread exit.
//
// Starts fn on a new worker thread; false if the system refused a thread (fn not run).
// With threadId, waits until the thread has started and stores its id there.
ORVANE_EXPORT bool RunDetached(const std::string& name, std::function<void()> fn, DWORD* threadId = nullptr);

// Counts a thread that was started elsewhere and is already detached; `done` must be set
// (manual reset) when it ends. Used by Thread when its owner could not join it in time.
ORVANE_EXPORT void AdoptDetached(std::shared_ptr<Event> done);

// True when every detached worker has ended within ms.
ORVANE_EXPORT bool WaitForDetachedWorkers(DWORD ms);
ORVANE_EXPORT std::size_t DetachedWorkerCount();

}  // namespace plat
