/*
 * Carries the push stream over a non-blocking TCP socket, with TLS on top unless the transport is
 * plain. Each operation follows one pattern: try, and if nothing moved, wait for the direction
 * named by want, then try again until the deadline passes. ReadSome and WriteSome hide whether TLS
 * or the bare socket does the work, as secure_ decides. The wake descriptor takes part in each
 * wait and outlives the single connection, so a wake holds across Close and Connect until Rearm.
 */
#include "Push/PushSocket/XmppSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>

#include <cerrno>
#include <cstdint>

#include "Push/PushSocket/SocketWait.h"

namespace {

// Holds SIGPIPE back on this thread while TLS writes to a socket the peer may have closed
// (OpenSSL writes with write(), which raises it); a SIGPIPE raised meanwhile is taken away
// before the mask is restored.
class SigPipeHold {
 public:
  SigPipeHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    // The old mask is kept, so a thread that had SIGPIPE blocked already finds it blocked
    // afterwards too.
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigPipeHold() {
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{};
      // The zero timeout only collects a signal that is already pending. This has to come before
      // the mask is restored, or the signal would be delivered at that moment and by default end
      // the process.
      while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigPipeHold(const SigPipeHold&) = delete;
  SigPipeHold& operator=(const SigPipeHold&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
};

SocketIo FromReady(SocketReady ready) {
  switch (ready) {
    case SocketReady::Yes:
      return SocketIo::Done;
    case SocketReady::TimedOut:
      return SocketIo::TimedOut;
    case SocketReady::Woken:
      return SocketIo::Woken;
    case SocketReady::Failed:
      break;
  }
  return SocketIo::Failed;
}

}  // namespace

// Non-blocking, so that Rearm returns at once when no wake is pending.
XmppSocket::XmppSocket() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

XmppSocket::~XmppSocket() { Close(); }

int XmppSocket::Connect(const PushEndpoint& endpoint, const PushTransport& transport, plat::DWORD ms) {
  Close();
  // One budget covers both stages: with ms 5000 and 1200 ms spent on the TCP connect, the
  // handshake gets 3800.
  SocketDeadline deadline(ms);
  if (const int rc = ConnectTcp(endpoint, deadline.Left())) {
    fd_.Reset();
    return rc;
  }
  secure_ = !transport.plain;
  if (!secure_) return 0;
  SigPipeHold hold;
  const int rc = tls_.Handshake(fd_.Get(), wake_.Get(), endpoint.host, transport.caFile, deadline.Left());
  // A half-made connection is taken down completely, so IsValid() is true only after a Connect
  // that returned 0.
  if (rc != 0) {
    tls_.Close();
    fd_.Reset();
    secure_ = false;
  }
  return rc;
}

int XmppSocket::ConnectTcp(const PushEndpoint& endpoint, plat::DWORD ms) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
  // Accepts only a dotted IPv4 address and looks up no names; "localhost" gives EINVAL.
  if (::inet_pton(AF_INET, endpoint.host.c_str(), &address.sin_addr) != 1) return EINVAL;
  fd_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd_.Valid()) return errno;
  const int on = 1;
  ::setsockopt(fd_.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::connect(fd_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
  // A non-blocking connect normally reports EINPROGRESS and goes on in the background; other
  // errors are final.
  if (errno != EINPROGRESS) return errno;
  if (const int rc = WaitError(WaitSocket(fd_.Get(), wake_.Get(), true, ms), ECONNREFUSED)) return rc;
  // Writable only means that the attempt has ended. SO_ERROR holds its outcome: 0 when connected,
  // otherwise the errno value to return.
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd_.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

void XmppSocket::Close() {
  if (secure_) {
    // The close notice is a write too, so it needs the hold, and it must go out before the
    // descriptor is closed.
    SigPipeHold hold;
    tls_.Close();
  }
  secure_ = false;
  fd_.Reset();
}

SocketIo XmppSocket::Send(std::string_view bytes, plat::DWORD ms) {
  if (!IsValid()) return SocketIo::Failed;
  SigPipeHold hold;
  SocketDeadline deadline(ms);
  while (!bytes.empty()) {
    TlsChannel::Want want = TlsChannel::Want::Write;
    const std::size_t sent = WriteSome(bytes.data(), bytes.size(), want);
    if (sent > 0) {
      // Only bytes reported as sent are dropped, so a retry offers the same remainder again, as
      // TLS requires.
      bytes.remove_prefix(sent);
      continue;
    }
    if (want == TlsChannel::Want::Closed) return SocketIo::Closed;
    if (want == TlsChannel::Want::Failed) return SocketIo::Failed;
    // TLS may have to read before it can go on writing, so the direction comes from want and not
    // from the operation.
    const SocketIo waited = Wait(want == TlsChannel::Want::Write, deadline.Left());
    if (waited != SocketIo::Done) return waited;
  }
  return SocketIo::Done;
}

SocketIo XmppSocket::Receive(char* data, std::size_t capacity, std::size_t& received, plat::DWORD ms) {
  received = 0;
  if (!IsValid()) return SocketIo::Failed;
  SocketDeadline deadline(ms);
  for (;;) {
    TlsChannel::Want want = TlsChannel::Want::Read;
    // TLS reads before it waits, because OpenSSL may hold decrypted bytes that poll cannot see on
    // the socket. The plain socket waits first; if that wait fails, want stays Read and the wait
    // below reports the outcome.
    if (secure_ || Wait(false, deadline.Left()) == SocketIo::Done) received = ReadSome(data, capacity, want);
    if (received > 0) return SocketIo::Done;
    if (want == TlsChannel::Want::Closed) return SocketIo::Closed;
    if (want == TlsChannel::Want::Failed) return SocketIo::Failed;
    const SocketIo waited = Wait(want == TlsChannel::Want::Write, deadline.Left());
    if (waited != SocketIo::Done) return waited;
  }
}

void XmppSocket::Wake() {
  // Adds to the eventfd's counter, which keeps the descriptor readable for later waits as well.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
}

void XmppSocket::Rearm() {
  std::uint64_t count = 0;
  // One read sets the counter back to 0, however many wakes had been added.
  [[maybe_unused]] const ssize_t read = ::read(wake_.Get(), &count, sizeof count);
}

SocketIo XmppSocket::Wait(bool forWrite, plat::DWORD ms) {
  return FromReady(WaitSocket(fd_.Get(), wake_.Get(), forWrite, ms));
}

// One read of the socket or the TLS channel; 0 bytes with want set when nothing came.
std::size_t XmppSocket::ReadSome(char* data, std::size_t capacity, TlsChannel::Want& want) {
  if (secure_) return tls_.Read(data, capacity, want);
  const ssize_t n = ::recv(fd_.Get(), data, capacity, 0);
  if (n > 0) return static_cast<std::size_t>(n);
  // Zero bytes from recv mean the peer has ended its side in order. The errno values for "nothing
  // yet" and for an interruption lead to another wait instead of an error.
  if (n == 0) want = TlsChannel::Want::Closed;
  else want = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? TlsChannel::Want::Read : TlsChannel::Want::Failed;
  return 0;
}

std::size_t XmppSocket::WriteSome(const char* data, std::size_t size, TlsChannel::Want& want) {
  if (secure_) return tls_.Write(data, size, want);
  const ssize_t n = ::send(fd_.Get(), data, size, MSG_NOSIGNAL);
  if (n > 0) return static_cast<std::size_t>(n);
  want = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? TlsChannel::Want::Write
                                                                                : TlsChannel::Want::Failed;
  return 0;
}
