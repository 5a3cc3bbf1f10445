/*
 * Wraps a named event shared between processes and turns its Windows-style codes into errno values
 * or a bool.
 */
#include "XLogger/CReadEvent.h"

#include <cerrno>

#include "plat/NamedEvent.h"

namespace XLOGGER {

CReadEvent::CReadEvent() : event_(std::make_unique<plat::NamedEvent>()) {}

// Defined here, where plat::NamedEvent is complete, as unique_ptr needs for deletion.
CReadEvent::~CReadEvent() = default;

int CReadEvent::Open(const std::string& name) {
  const plat::DWORD rc = event_->Create(name, false, false);
  // An existing event is the normal case for whoever opens it second.
  if (rc == plat::ERROR_SUCCESS || rc == plat::ERROR_ALREADY_EXISTS) return 0;
  return rc == plat::ERROR_INVALID_PARAMETER ? EINVAL : EACCES;
}

void CReadEvent::Close() { event_->Close(); }

void CReadEvent::Set() { event_->Set(); }

void CReadEvent::Reset() { event_->Reset(); }

bool CReadEvent::Wait(unsigned ms) { return event_->Wait(ms) == plat::WAIT_OBJECT_0; }

}  // namespace XLOGGER
