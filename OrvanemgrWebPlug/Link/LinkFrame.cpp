/*
 * Sends and receives length-prefixed frames with poll and non-waiting calls, so that blocking and
 * non-blocking sockets behave alike. SendFrame and RecvFrame each fix one deadline at the start
 * and use it for all the partial transfers of a frame; RecvFrame runs RecvExact twice, for the
 * length and for the payload. EndSending comes after the last frame, before the socket is closed.
 */
#include "Link/LinkFrame.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace linkframe {

namespace {

using Steady = std::chrono::steady_clock;

// Milliseconds left before deadline for poll; -1 without a bound.
int LeftMs(plat::DWORD timeoutMs, Steady::time_point deadline) {
  if (timeoutMs == plat::INFINITE) return -1;
  // Rounded down: with 0.6 ms left poll gets 0 and looks once without waiting, so input that is
  // already there is still taken.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// True once fd is ready for events; false on time-out or an error of poll.
bool WaitReady(int fd, short events, plat::DWORD timeoutMs, Steady::time_point deadline, bool* timedOut) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int rc = ::poll(&entry, 1, LeftMs(timeoutMs, deadline));
    if (rc > 0) return true;
    if (rc == 0) {
      *timedOut = true;
      return false;
    }
    if (errno != EINTR) return false;
  }
}

// A size of 0 gives kFrame without touching the socket, which is how an empty payload is received.
// A readiness that yields no data (EAGAIN, EINTR) leads to another wait, while an end of the
// stream midway counts as closed.
Received RecvExact(int fd, char* out, std::size_t size, plat::DWORD timeoutMs, Steady::time_point deadline) {
  for (std::size_t done = 0; done < size;) {
    bool timedOut = false;
    if (!WaitReady(fd, POLLIN, timeoutMs, deadline, &timedOut)) return timedOut ? Received::kTimeout : Received::kClosed;
    const ssize_t n = ::recv(fd, out + done, size - done, MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      return Received::kClosed;
    }
  }
  return Received::kFrame;
}

}  // namespace

std::string LengthField(std::int32_t length) { return IntPayload(length); }

std::string IntPayload(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  // Lowest byte first whatever the machine's order: 258 gives the bytes 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

std::int32_t ReadInt(std::string_view payload) {
  if (payload.size() != 4) return 0;
  std::uint32_t bits = 0;
  // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the bytes
  // already gathered.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(payload[i]);
  return static_cast<std::int32_t>(bits);
}

bool SendFrame(int fd, std::string_view payload, plat::DWORD timeoutMs) {
  if (payload.size() > kMaxPayload) return false;
  const std::string frame = LengthField(static_cast<std::int32_t>(payload.size())) + std::string(payload);
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeoutMs == plat::INFINITE ? 0 : timeoutMs);
  for (std::size_t done = 0; done < frame.size();) {
    bool timedOut = false;
    if (!WaitReady(fd, POLLOUT, timeoutMs, deadline, &timedOut)) return false;
    // MSG_NOSIGNAL makes a write to a peer that has gone an error here, where SIGPIPE would by
    // default end the process.
    const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      return false;
    }
  }
  return true;
}

Received RecvFrame(int fd, std::string* payload, plat::DWORD timeoutMs) {
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeoutMs == plat::INFINITE ? 0 : timeoutMs);
  char field[4];
  Received got = RecvExact(fd, field, sizeof field, timeoutMs, deadline);
  if (got != Received::kFrame) return got;
  const std::int32_t length = ReadInt(std::string_view(field, sizeof field));
  // Tested before the cast to an unsigned size, in which -1 would pass for a length that is too
  // long.
  if (length < 0) return Received::kNegative;
  if (static_cast<std::size_t>(length) > kMaxPayload) return Received::kTooLong;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  got = RecvExact(fd, bytes.data(), bytes.size(), timeoutMs, deadline);
  if (got == Received::kFrame) *payload = std::move(bytes);
  return got;
}

void EndSending(int fd, plat::DWORD timeoutMs) {
  ::shutdown(fd, SHUT_WR);
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  char dropped[4096];
  for (;;) {
    bool timedOut = false;
    if (!WaitReady(fd, POLLIN, timeoutMs, deadline, &timedOut)) return;
    const ssize_t n = ::recv(fd, dropped, sizeof dropped, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
  }
}

}  // namespace linkframe
