/*
 * Carries bytes over a connected socket, in plain or through TLS, with timeouts on both
 * directions. Accept has to succeed before Read or Write is used on a TLS channel. Read gives a
 * byte count, 0 when nothing came within a tick, or -1 once the connection has ended or failed.
 */
#include "push/PushChannel.h"

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace emu::push {

namespace {

constexpr int kAcceptTicks = 50;
constexpr int kSendTimeoutSeconds = 5;

void SetTimeout(int fd, int option, long ms) {
  // 1250 ms becomes 1 s and 250000 us.
  timeval time{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, option, &time, sizeof time);
}

}  // namespace

PushChannel::PushChannel(int fd, ssl_ctx_st* tls) : fd_(fd) {
  SetTimeout(fd_, SO_RCVTIMEO, kTickMs);
  SetTimeout(fd_, SO_SNDTIMEO, kSendTimeoutSeconds * 1000L);
  if (tls != nullptr) {
    ssl_ = SSL_new(tls);
    if (ssl_ != nullptr) SSL_set_fd(ssl_, fd_);
  }
}

// The peer sees the end at once; the descriptor stays open for its owner to close.
PushChannel::~PushChannel() {
  if (ssl_ != nullptr) {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  ::shutdown(fd_, SHUT_RDWR);
}

bool PushChannel::Accept() {
  if (ssl_ == nullptr) return true;
  // A receive timeout shows up as WANT_READ, so a silent peer costs one tick per try and is
  // dropped after 50.
  for (int tick = 0; tick < kAcceptTicks; ++tick) {
    const int result = SSL_accept(ssl_);
    if (result == 1) return true;
    const int error = SSL_get_error(ssl_, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
  }
  return false;
}

int PushChannel::Read(char* buffer, std::size_t size) {
  if (ssl_ == nullptr) {
    const ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n > 0) return static_cast<int>(n);
    // A recv of 0 means the peer has closed, so it counts as the end and not as an idle tick.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
  }
  const int n = SSL_read(ssl_, buffer, static_cast<int>(size));
  if (n > 0) return n;
  const int error = SSL_get_error(ssl_, n);
  return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? 0 : -1;
}

bool PushChannel::Write(std::string_view bytes, std::size_t pieceBytes, int gapMs) {
  // Zero must be handled here: the loop below would cut empty pieces and never finish.
  if (pieceBytes == 0) return WriteAll(bytes);
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, pieceBytes);
    if (!WriteAll(piece)) return false;
    bytes.remove_prefix(piece.size());
    // Pauses only between pieces: 10 bytes in pieces of 4 go out as 4, 4 and 2 with two gaps.
    if (!bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
  }
  return true;
}

bool PushChannel::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = ssl_ != nullptr ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                                  : static_cast<int>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    // A send timeout ends up here too, and part of the bytes may have gone out already.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace emu::push
