/*
 * Accepts loopback connections on one thread and serves each on its own thread, where requests are
 * received, handed to the handler and answered in turn. Listen binds, publishes the port if asked,
 * listens and then starts AcceptLoop, which checks the peer's user, reaps ended connections and
 * either refuses the new one or starts it. A connection thread works on its own record and a share
 * in the handler, so the destructor can leave one running. Stop ends the accepting alone; the
 * destructor also shuts the connections down.
 */
#include "Link/CCommunicationServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "Link/PeerUser.h"
#include "Link/PublishedPort.h"
#include "WebPlugLog/CLog.h"

namespace {

constexpr wchar_t kServer[] = L"CCommunicationServer";
constexpr int kLastPort = 65535;
constexpr plat::DWORD kBusySendMs = 1000;

int OpenReserve() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

bool BindLoopback(int fd, int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<in_port_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

int BoundPort(int fd) {
  sockaddr_in addr{};
  socklen_t size = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) return 0;
  return ntohs(addr.sin_port);
}

}  // namespace

// The thread closes the socket as it ends; the server's end only shuts it down, under the
// lock, so that it never reaches a number the system has handed out again.
struct CCommunicationServer::Connection {
  std::mutex fdLock;
  plat::UniqueFd fd;
  std::atomic<bool> ended{false};
  plat::Thread thread{"webplug-conn"};

  void Close() {
    std::lock_guard hold(fdLock);
    fd.Reset();
  }
  void ShutDown() {
    std::lock_guard hold(fdLock);
    if (fd.Valid()) ::shutdown(fd.Get(), SHUT_RDWR);
  }
};

CCommunicationServer::CCommunicationServer() : stopSignal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The accept thread is waited for before the list is taken, so that it adds no connection
// afterwards. The list is emptied under the lock and its threads are joined without it.
CCommunicationServer::~CCommunicationServer() {
  Stop();
  acceptThread_.Join(kStopWaitMs);
  std::list<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard hold(connectionsLock_);
    connections.swap(connections_);
  }
  for (auto& connection : connections) connection->ShutDown();
  // One deadline for all the threads: if the first takes 2000 of the 3000 ms, the others share the
  // remaining 1000.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
  for (auto& connection : connections) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    connection->thread.Join(left.count() > 0 ? static_cast<plat::DWORD>(left.count()) : 0);
  }
  // A connection whose handler still runs keeps its record: its thread refers to it.
  for (auto& connection : connections)
    if (connection->thread.Running()) (void)connection.release();
}

bool CCommunicationServer::Init(Handler handler) { return Listen(std::move(handler), true); }

bool CCommunicationServer::InitPrivate(Handler handler) { return Listen(std::move(handler), false); }

bool CCommunicationServer::Listen(Handler handler, bool publish) {
  handler_ = std::make_shared<const Handler>(std::move(handler));
  if (!CCommunicationBase::Init()) return false;
  const int on = 1;
  ::setsockopt(socket_.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (!(publish ? BindFromCounter() : BindAny())) {
    socket_.Reset();
    return false;
  }
  if (publish && !publishedport::Publish(port_)) {
    WEBPLUG_LOG(CLog::kError, kServer, L"更新服务接口到注册表失败");
    socket_.Reset();
    return false;
  }
  if (::listen(socket_.Get(), SOMAXCONN) != 0) {
    WEBPLUG_LOG(CLog::kError, kServer, L"监听服务失败[%d]", -1);
    socket_.Reset();
    return false;
  }
  reserve_.Reset(OpenReserve());
  // Cleared before the thread starts, since AcceptLoop tests it first and would end at once.
  stop_ = false;
  if (acceptThread_.Start([this](plat::StopSignal& stop) { AcceptLoop(stop); })) return true;
  socket_.Reset();
  return false;
}

bool CCommunicationServer::BindFromCounter() {
  // A failed bind leaves the socket unbound, so the same one tries the next port: with the counter
  // at 12560 and that port taken, 12561 is bound and stored. The counter stays as it was when
  // every port fails.
  for (int port = publishedport::NextPort(); port <= kLastPort; ++port) {
    if (BindLoopback(socket_.Get(), port)) {
      publishedport::SetNextPort(port);
      port_ = port;
      return true;
    }
  }
  WEBPLUG_LOG(CLog::kError, kServer, L"no free port from %d up", publishedport::NextPort());
  return false;
}

bool CCommunicationServer::BindAny() {
  if (!BindLoopback(socket_.Get(), 0)) return false;
  // Port 0 lets the system choose, so the number has to be read back; BoundPort gives 0 when it
  // cannot be.
  port_ = BoundPort(socket_.Get());
  return port_ != 0;
}

void CCommunicationServer::Stop() {
  // Only the first call after a successful Listen goes on; before that the flag is already true
  // and there is nothing to stop.
  if (stop_.exchange(true)) return;
  acceptThread_.RequestStop();
  const std::uint64_t one = 1;
  if (stopSignal_.Valid() && ::write(stopSignal_.Get(), &one, sizeof one) < 0) {
    // The shutdown below still ends the accept thread's wait.
  }
  if (socket_.Valid()) {
    ::shutdown(socket_.Get(), SHUT_RDWR);
    WEBPLUG_LOG(CLog::kInfo, kServer, L"停止SOCKET服务....");
  }
}

void CCommunicationServer::AcceptLoop(plat::StopSignal& stop) {
  while (!stop_ && !stop.Requested()) {
    pollfd entries[2] = {{socket_.Get(), POLLIN, 0}, {stopSignal_.Get(), POLLIN, 0}};
    if (::poll(entries, 2, -1) <= 0 || (entries[1].revents & POLLIN) != 0) continue;
    plat::UniqueFd peer = Accept();
    if (!peer.Valid()) continue;
    if (!peeruser::PeerIsSameUser(peer.Get())) {
      WEBPLUG_LOG(CLog::kWarn, kServer, L"a peer of another user was refused");
      continue;
    }
    // Ended connections are dropped before counting, so they take no place: with 32 still held the
    // next one is refused.
    if (ReapEnded() >= kMaxConnections) {
      Refuse(peer);
      continue;
    }
    StartConnection(std::move(peer));
  }
}

// Out of descriptors, the pending connection would wake the loop again and again: the
// reserve makes room to take it and close it.
plat::UniqueFd CCommunicationServer::Accept() {
  plat::UniqueFd peer(::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (peer.Valid() || (errno != EMFILE && errno != ENFILE)) return peer;
  reserve_.Reset();
  { const plat::UniqueFd dropped(::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC)); }
  // Logged while the reserve's descriptor is free for the log's file.
  WEBPLUG_LOG(CLog::kWarn, kServer, L"out of descriptors: a connection was closed unserved");
  reserve_.Reset(OpenReserve());
  return {};
}

void CCommunicationServer::Refuse(const plat::UniqueFd& fd) {
  WEBPLUG_LOG(CLog::kWarn, kServer, L"%d connections are served: one more was refused",
              static_cast<int>(kMaxConnections));
  // This runs on the accept thread, so the short time-out limits how long a slow peer holds up the
  // next connections.
  if (!busyAnswer_.empty()) linkframe::SendFrame(fd.Get(), busyAnswer_, kBusySendMs);
}

void CCommunicationServer::StartConnection(plat::UniqueFd fd) {
  auto connection = std::make_unique<Connection>();
  connection->fd = std::move(fd);
  Connection& record = *connection;
  // Held from the start of the thread to the insertion, so that the destructor cannot take the
  // list in between and miss a running connection.
  std::lock_guard hold(connectionsLock_);
  const plat::DWORD timeoutMs = receiveTimeoutMs_;
  // The thread gets the record, a share in the handler and the time-out, but not this object. The
  // record keeps its address when its pointer moves into the list; if the start fails, it is
  // destroyed and its socket closed.
  if (!record.thread.Start([&record, handler = handler_, timeoutMs](plat::StopSignal&) {
        Serve(record, handler, timeoutMs);
      })) {
    return;
  }
  connections_.push_back(std::move(connection));
}

// Static: the thread may outlive the server while its handler runs.
void CCommunicationServer::Serve(Connection& connection, std::shared_ptr<const Handler> handler, plat::DWORD timeoutMs) {
  CCommunicationBase link;
  const int fd = connection.fd.Get();
  for (;;) {
    std::string request;
    if (link.Recv_(&request, fd, timeoutMs) != linkframe::Received::kFrame) break;
    const std::optional<std::string> answer = (*handler)(request);
    if (!answer || !link.Send_(*answer, fd, kSendTimeoutMs)) break;
  }
  linkframe::EndSending(fd, kEndWaitMs);
  connection.Close();
  connection.ended = true;
}

std::size_t CCommunicationServer::ReapEnded() {
  std::lock_guard hold(connectionsLock_);
  for (auto it = connections_.begin(); it != connections_.end();) {
    // The flag is set while the thread is still on its way out, so the join must succeed too
    // before the record it refers to is freed.
    if ((*it)->ended && (*it)->thread.Join(0)) {
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
  return connections_.size();
}
