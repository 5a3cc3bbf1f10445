/*
 * Opens one loopback connection to the server and keeps it only if the process at the other end
 * runs as our user. The time-outs are stored first, because the connect step already reads one of
 * them; then the socket is made and connected. WaitConnected makes the single attempt, and Connect
 * adds the user check, the logging and the waiting out of a failure.
 */
#include "Link/CCommunicationClient.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "Link/PeerUser.h"
#include "Link/PublishedPort.h"
#include "WebPlugLog/CLog.h"

namespace {

constexpr wchar_t kClient[] = L"CCommunicationClient::Connect";

// A negative number of seconds gives 0 ms here; cast directly it would turn into a huge unsigned
// time-out.
plat::DWORD Ms(int seconds) { return seconds > 0 ? static_cast<plat::DWORD>(seconds) * 1000u : 0u; }

}  // namespace

CCommunicationClient::CCommunicationClient(plat::Clock& clock) : clock_(clock) {}

bool CCommunicationClient::Init(int connectTimeoutS, int recvTimeoutS, int sendTimeoutS) {
  return InitAt(publishedport::Read(), connectTimeoutS, recvTimeoutS, sendTimeoutS);
}

bool CCommunicationClient::InitAt(int port, int connectTimeoutS, int recvTimeoutS, int sendTimeoutS) {
  connectTimeoutMs_ = Ms(connectTimeoutS);
  recvTimeoutMs_ = Ms(recvTimeoutS);
  sendTimeoutMs_ = Ms(sendTimeoutS);
  return CCommunicationBase::Init() && Connect("127.0.0.1", port);
}

// A connection that failed lasts the whole connect time-out, however soon it was refused
// (as one that never answered does), and its failure is logged once that time has run.
bool CCommunicationClient::Connect(const char* address, int port) {
  const std::uint64_t start = clock_.TickCount64();
  const bool connected = WaitConnected(port);
  if (connected && peeruser::PeerIsSameUser(socket_.Get())) {
    WEBPLUG_LOG(CLog::kInfo, kClient, L"连接服务器[%S:%d]成功", address, port);
    return true;
  }
  if (connected) WEBPLUG_LOG(CLog::kError, kClient, L"the server on port %d runs as another user, left", port);
  socket_.Reset();
  const std::uint64_t spent = clock_.TickCount64() - start;
  // With a time-out of 1000 ms and a refusal after 5 ms, 995 ms are slept. The comparison keeps
  // the unsigned difference from wrapping when the attempt took longer.
  if (spent < connectTimeoutMs_) clock_.Sleep(static_cast<plat::DWORD>(connectTimeoutMs_ - spent));
  if (!connected) WEBPLUG_LOG(CLog::kError, kClient, L"连接服务端超时失败[%S:%d]", address, port);
  return false;
}

bool CCommunicationClient::WaitConnected(int port) {
  // Checked before the cast to 16 bits, which would turn 65537 into port 1.
  if (port < 1 || port > 65535) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<in_port_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd entry{socket_.Get(), POLLOUT, 0};
  int rc;
  do {
    rc = ::poll(&entry, 1, static_cast<int>(connectTimeoutMs_));
  } while (rc < 0 && errno == EINTR);
  if (rc <= 0) return false;
  int error = 0;
  socklen_t size = sizeof error;
  // poll also wakes for a connection that failed, so the socket's pending error decides.
  return ::getsockopt(socket_.Get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}
