/*
 * Carries whole frames over a stream socket, each one preceded by a four-byte length. Sending
 * gathers header and body into one sendmsg and repeats it for whatever the kernel did not take.
 * Receiving collects bytes in inbox_ and cuts frames off its front, reading more only when no
 * whole frame is there. The socket is non-blocking, so waiting happens in poll, against one
 * deadline per Send or Receive.
 */
#include "plat/LocalChannel.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "Deadline.h"
#include "LocalSocket.h"
#include "plat/RuntimeObjects.h"

namespace plat {

using detail::Deadline;

namespace {

constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kReadChunk = 64 * 1024;
// The same code that a closed channel returns, so callers see a broken connection and a closed one
// alike.
constexpr DWORD kBroken = ERROR_INVALID_HANDLE;

std::uint32_t ReadLength(const std::string& bytes) {
  // Goes through unsigned char so that bytes from 0x80 up are not sign-extended. The lowest byte
  // comes first: 2C 01 00 00 reads as 300.
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

void WriteLength(std::uint32_t n, unsigned char* out) {
  for (std::size_t i = 0; i < kLengthBytes; ++i) out[i] = static_cast<unsigned char>(n >> (8 * i));
}

// ERROR_SUCCESS when the socket became ready, ERROR_TIMEOUT, or kBroken.
DWORD WaitReady(int fd, short events, const Deadline& deadline) {
  int n = detail::PollUntil(fd, events, deadline);
  if (n < 0) return kBroken;
  // A hang-up or socket error also makes poll report the descriptor; the recv or sendmsg that
  // follows then tells which it was.
  return n == 0 ? ERROR_TIMEOUT : ERROR_SUCCESS;
}

// Appends what arrives; ERROR_NO_MORE_ITEMS at the end of the stream.
DWORD ReadSome(int fd, std::string* inbox, const Deadline& deadline) {
  char chunk[kReadChunk];
  for (;;) {
    // Tried before the deadline is looked at, so data already waiting is taken even with a
    // time-out of 0.
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      inbox->append(chunk, static_cast<std::size_t>(n));
      return ERROR_SUCCESS;
    }
    if (n == 0) return ERROR_NO_MORE_ITEMS;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return kBroken;
    if (deadline.Expired()) return ERROR_TIMEOUT;
    if (DWORD rc = WaitReady(fd, POLLIN, deadline)) return rc;
  }
}

// Drops what was sent from the front of the parts still to send.
void Consume(iovec** parts, int* count, std::size_t sent) {
  // With a 4-byte header, a 10-byte body and 6 bytes sent, the header is dropped and the body
  // moves on by 2, leaving 8. The >= also drops an empty body, without which an empty frame would
  // keep WriteAll looping.
  while (*count > 0 && sent >= (*parts)->iov_len) {
    sent -= (*parts)->iov_len;
    ++*parts;
    --*count;
  }
  if (*count > 0) {
    (*parts)->iov_base = static_cast<char*>((*parts)->iov_base) + sent;
    (*parts)->iov_len -= sent;
  }
}

DWORD WriteAll(int fd, iovec* parts, int count, const Deadline& deadline) {
  msghdr message{};
  while (count > 0) {
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<std::size_t>(count);
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that could end the
    // process.
    ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (n >= 0) {
      Consume(&parts, &count, static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return kBroken;
    if (DWORD rc = WaitReady(fd, POLLOUT, deadline)) return rc;
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::string LocalSocketPath(std::string_view name) {
  std::string path = RuntimeObjectPath(name, "sock");
  sockaddr_un address{};
  // An empty result means that the path does not fit a socket address.
  return detail::MakeAddress(path, &address) ? path : std::string();
}

LocalChannel::LocalChannel(int fd, std::size_t maxFrame) : maxFrame_(maxFrame) { Attach(fd); }

LocalChannel::~LocalChannel() { Close(); }

void LocalChannel::Attach(int fd) {
  Close();
  fd_.Reset(fd);
  // Without O_NONBLOCK, recv and sendmsg could block past the deadline.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void LocalChannel::Close() {
  fd_.Reset();
  inbox_.clear();
}

DWORD LocalChannel::Fail(DWORD rc) {
  // A receive time-out keeps the channel and the partial frame in inbox_, so a later Receive
  // carries on from there. Other failures close it, since the position in the stream is lost or
  // the peer is gone.
  if (rc != ERROR_SUCCESS && rc != ERROR_TIMEOUT) Close();
  return rc;
}

DWORD LocalChannel::Send(std::string_view frame, DWORD timeoutMs) {
  if (!fd_.Valid()) return ERROR_INVALID_HANDLE;
  if (frame.size() > maxFrame_ || frame.size() > UINT32_MAX) return ERROR_INVALID_PARAMETER;
  unsigned char header[kLengthBytes];
  WriteLength(static_cast<std::uint32_t>(frame.size()), header);
  iovec parts[2] = {{header, kLengthBytes}, {const_cast<char*>(frame.data()), frame.size()}};
  DWORD rc = WriteAll(fd_.Get(), parts, 2, Deadline(timeoutMs));
  // A time-out may have left half a frame on the wire: the stream cannot be used again.
  if (rc != ERROR_SUCCESS) Close();
  return rc;
}

LocalChannel::Parse LocalChannel::TakeFrame(std::string* frame) {
  if (inbox_.size() < kLengthBytes) return Parse::NeedMore;
  std::size_t length = ReadLength(inbox_);
  // Checked before waiting for the body, so an oversized length is refused without collecting that
  // much data.
  if (length > maxFrame_) return Parse::TooLong;
  // The size is at least kLengthBytes here, so the subtraction cannot wrap.
  if (inbox_.size() - kLengthBytes < length) return Parse::NeedMore;
  frame->assign(inbox_, kLengthBytes, length);
  inbox_.erase(0, kLengthBytes + length);
  return Parse::Frame;
}

DWORD LocalChannel::Receive(std::string* frame, DWORD timeoutMs) {
  if (!fd_.Valid()) return ERROR_INVALID_HANDLE;
  Deadline deadline(timeoutMs);
  for (;;) {
    // One read may bring several frames; those left in inbox_ are returned by later calls without
    // touching the socket.
    Parse parse = TakeFrame(frame);
    if (parse == Parse::Frame) return ERROR_SUCCESS;
    if (parse == Parse::TooLong) return Fail(ERROR_INSUFFICIENT_BUFFER);
    DWORD rc = ReadSome(fd_.Get(), &inbox_, deadline);
    // A stream that ends between frames is a normal end; one that ends with bytes left over has
    // cut a frame short.
    if (rc == ERROR_NO_MORE_ITEMS && !inbox_.empty()) rc = kBroken;
    if (rc != ERROR_SUCCESS) return Fail(rc);
  }
}

}  // namespace plat
