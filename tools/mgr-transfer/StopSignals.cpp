/*
 * Blocks SIGINT and SIGTERM so that they stay pending, and takes them one by one with a
 * sigtimedwait of zero timeout, without a handler.
 */
#include "StopSignals.h"

#include <pthread.h>
#include <signal.h>

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int StopSignals::Take() {
  const sigset_t set = StopSet();
  const timespec none{0, 0};
  const int taken = sigtimedwait(&set, nullptr, &none);
  return taken > 0 ? taken : 0;
}
