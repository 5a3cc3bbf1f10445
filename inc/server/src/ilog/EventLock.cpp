/*
 * Waits for the event, then sets it again at scope end unless the wait failed.
 */
#include "server/src/ilog/EventLock.h"

CEventLock::CEventLock(plat::Event& event, plat::DWORD ms)
    : event_(event), held_(event.Wait(ms) == plat::WAIT_OBJECT_0) {}

CEventLock::~CEventLock() {
  if (held_) event_.Set();
}
