/*
 * Makes the single safe-box worker set on first use.
 */
#include "SafeBoxWorkers.h"

namespace sdk {

plat::WorkerSet& SafeBoxWorkers() {
  static plat::WorkerSet workers("SafeBox");
  return workers;
}

}  // namespace sdk
