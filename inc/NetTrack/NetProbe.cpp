/*
 * Keeps the process-wide set of probe steps behind one lock.
 */
#include "NetTrack/NetProbe.h"

#include <mutex>

namespace {

struct Installed {
  std::mutex lock;
  NetProbe steps;
};

Installed& TheSteps() {
  static Installed installed;
  return installed;
}

template <class Step>
void Replace(Step& installed, Step& given) {
  // An empty step keeps the one installed before: giving only fetchPage leaves the other two as
  // they were.
  if (given) installed = std::move(given);
}

}  // namespace

void InstallNetProbe(NetProbe steps) {
  Installed& i = TheSteps();
  std::lock_guard guard(i.lock);
  Replace(i.steps.engineSawNetwork, steps.engineSawNetwork);
  Replace(i.steps.fetchPage, steps.fetchPage);
  Replace(i.steps.askAccountServer, steps.askAccountServer);
}

void ClearNetProbe() {
  Installed& i = TheSteps();
  std::lock_guard guard(i.lock);
  i.steps = {};
}

// Returns a copy, so the caller runs the steps without holding the lock.
NetProbe CurrentNetProbe() {
  Installed& i = TheSteps();
  std::lock_guard guard(i.lock);
  return i.steps;
}
