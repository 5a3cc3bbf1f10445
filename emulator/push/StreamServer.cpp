/*
 * Listens on a loopback port and runs ServeStream for accepted connections on threads of their
 * own. Once started, the accept thread alone opens and closes the listener: SetListening stores
 * the wish and waits until that thread has carried it out. The lock guards listening_ and the
 * connection list, which the accept thread shares with callers. Closing the listener leaves
 * existing connections running.
 */
#include "push/StreamServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

#include "plat/Tick.h"
#include "push/StreamConnection.h"

namespace emu::push {

namespace {

// About how long the idle accept loop takes to notice a stop or a new wish; kListenChangeMs must
// stay well above it.
constexpr int kPollMs = 50;
constexpr int kListenChangeMs = 3000;

}  // namespace

StreamServer::StreamServer(PushHub& hub, AccountTable& accounts, ssl_ctx_st* tls)
    : hub_(hub), accounts_(accounts), tls_(tls) {}

StreamServer::~StreamServer() { Stop(plat::Thread::kDestroyWaitMs); }

int StreamServer::Start(int port) {
  port_ = port;
  // Bound on the caller's thread, so the port is known when Start returns.
  if (const int rc = Bind()) return rc;
  listening_ = true;
  return acceptThread_.Start([this](plat::StopSignal& stop) { AcceptLoop(stop); }) ? 0 : EAGAIN;
}

int StreamServer::Bind() {
  plat::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return errno;
  // Lets a reopened listener bind its port again while earlier connections on it linger.
  const int on = 1;
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return errno;
  if (::listen(fd.Get(), 16) != 0) return errno;
  // For port 0 the system picks a free port; keeping it in port_ makes a later Bind reopen the
  // same one.
  socklen_t length = sizeof address;
  ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  listener_ = std::move(fd);
  return 0;
}

bool StreamServer::SetListening(bool on) {
  wantListening_.store(on);
  std::unique_lock hold(lock_);
  // False when 3 s pass without the change; the wish stands and may still be carried out later.
  return changed_.wait_for(hold, std::chrono::milliseconds(kListenChangeMs), [&] { return listening_ == on; });
}

void StreamServer::AcceptLoop(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    FollowListening();
    if (!listener_.Valid()) {
      stop.WaitFor(kPollMs);
      continue;
    }
    pollfd ready{listener_.Get(), POLLIN, 0};
    // 0 is the timeout, below 0 a failure such as an interrupted call; both lead back to the stop
    // check.
    if (::poll(&ready, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) Serve(fd);
  }
  listener_.Reset();
}

// Closes or opens the listening socket as the hooks asked.
void StreamServer::FollowListening() {
  const bool want = wantListening_.load();
  if (want == listener_.Valid()) return;
  if (want) {
    // listening_ stays false, and the loop tries again on its next turn.
    if (Bind() != 0) return;
  } else {
    listener_.Reset();
  }
  {
    std::lock_guard hold(lock_);
    listening_ = want;
  }
  changed_.notify_all();
}

void StreamServer::Serve(int fd) {
  std::lock_guard hold(lock_);
  Prune();
  Connection& connection = connections_.emplace_back();
  // The entry owns the socket while the thread uses just its number, so the entry must outlast the
  // thread; Prune therefore erases entries whose thread has ended.
  connection.fd.Reset(fd);
  if (!connection.thread.Start([this, fd](plat::StopSignal& stop) { ServeStream(fd, tls_, hub_, accounts_, stop); }))
    connections_.pop_back();
}

void StreamServer::Prune() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    it = it->thread.Running() ? std::next(it) : connections_.erase(it);
  }
}

bool StreamServer::Stop(plat::DWORD ms) {
  const plat::DWORD start = plat::GetTickCount();
  acceptThread_.RequestStop();
  // Joined before the connections, since no new one can be added once this thread has ended.
  bool stopped = acceptThread_.Join(ms);
  std::lock_guard hold(lock_);
  for (Connection& connection : connections_) {
    // The shutdown wakes a socket call the thread may be waiting in; the descriptor itself stays
    // open for the thread until the entry goes.
    connection.thread.RequestStop();
    ::shutdown(connection.fd.Get(), SHUT_RDWR);
  }
  for (Connection& connection : connections_) {
    const plat::DWORD spent = plat::GetTickCount() - start;
    // Joining under lock_ cannot deadlock, as ServeStream does not take it. Once ms is used up,
    // the remaining threads are joined with 0.
    stopped = connection.thread.Join(spent < ms ? ms - spent : 0) && stopped;
  }
  return stopped;
}

}  // namespace emu::push
