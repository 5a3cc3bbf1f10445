/*
 * Waits on a socket and a wake descriptor together, and keeps the deadline that a series of waits
 * can share. Left() is taken anew before each poll, so an interrupted wait goes on with the time
 * that remains instead of starting over.
 */
#include "Push/PushSocket/SocketWait.h"

#include <poll.h>

#include <cerrno>

#include "plat/Tick.h"

SocketReady WaitSocket(int fd, int wakeFd, bool forWrite, plat::DWORD ms) {
  pollfd fds[2] = {{fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0}, {wakeFd, POLLIN, 0}};
  SocketDeadline deadline(ms);
  for (;;) {
    const int n = ::poll(fds, 2, static_cast<int>(deadline.Left()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SocketReady::Failed;
    // Looked at before the socket, so a wake wins even when both are ready.
    if (fds[1].revents != 0) return SocketReady::Woken;
    if (n == 0) return SocketReady::TimedOut;
    // An error or hang-up shows as ready: the read or write that follows reports it.
    return SocketReady::Yes;
  }
}

int WaitError(SocketReady ready, int failed) {
  switch (ready) {
    case SocketReady::Yes:
      return 0;
    case SocketReady::TimedOut:
      return ETIMEDOUT;
    case SocketReady::Woken:
      return ECANCELED;
    case SocketReady::Failed:
      break;
  }
  return failed;
}

SocketDeadline::SocketDeadline(plat::DWORD ms) : start_(plat::GetTickCount()), ms_(ms) {}

plat::DWORD SocketDeadline::Left() const {
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32.
  const plat::DWORD spent = plat::GetTickCount() - start_;
  return spent >= ms_ ? 0 : ms_ - spent;
}
