#include "XLogger/CReadEvent.h"

#include <fcntl.h>

#include <cerrno>

#include "XLogger/MonotonicDeadline.h"

namespace XLOGGER {

CReadEvent::~CReadEvent() { Close(); }

int CReadEvent::Open(const std::string& name) {
  Close();
  sem_ = ::sem_open(name.c_str(), O_CREAT, 0600, 0);
  return sem_ == SEM_FAILED ? errno : 0;
}

void CReadEvent::Close() {
  if (sem_ != SEM_FAILED) ::sem_close(sem_);
  sem_ = SEM_FAILED;
}

void CReadEvent::Set() {
  int value = 0;
  if (sem_ != SEM_FAILED && ::sem_getvalue(sem_, &value) == 0 && value == 0) ::sem_post(sem_);
}

void CReadEvent::Reset() {
  if (sem_ == SEM_FAILED) return;
  while (::sem_trywait(sem_) == 0) {
  }
}

bool CReadEvent::Wait(unsigned ms) {
  if (sem_ == SEM_FAILED) return false;
  const timespec until = MonotonicDeadline(ms);
  while (::sem_clockwait(sem_, CLOCK_MONOTONIC, &until) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace XLOGGER
