#pragma once

#include "plat/WinTypes.h"

// Waits for a descriptor to become readable (or writable) on real time: the wait is the I/O
// itself. The wake descriptor (an eventfd) ends it early once it is readable.
enum class SocketReady { Yes, TimedOut, Woken, Failed };

SocketReady WaitSocket(int fd, int wakeFd, bool forWrite, plat::DWORD ms);
// A wait's outcome as an errno value for a connect or handshake: 0 once ready, ETIMEDOUT,
// ECANCELED when woken, failed when the wait itself failed.
int WaitError(SocketReady ready, int failed);

// A deadline on real time for a series of waits.
class SocketDeadline {
 public:
  explicit SocketDeadline(plat::DWORD ms);
  plat::DWORD Left() const;  // 0 once it has passed

 private:
  plat::DWORD start_;
  plat::DWORD ms_;
};
