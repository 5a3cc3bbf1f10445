#include "plat/LocalClient.h"

#include <cerrno>
#include <unistd.h>

#include "Deadline.h"
#include "LocalSocket.h"
#include "plat/LastError.h"
#include "plat/Tick.h"
#include "plat/UniqueFd.h"

namespace plat {

namespace {

constexpr DWORD kRetryMs = 5;

// A Unix-domain connect does not wait for the server to accept; it only fails with EAGAIN
// while the server's queue is full, and then it is tried again until the deadline.
DWORD ConnectWithin(int fd, const sockaddr_un& address, const detail::Deadline& deadline) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return ERROR_SUCCESS;
    if (errno == ECONNREFUSED || errno == ENOENT) return ERROR_FILE_NOT_FOUND;
    if (errno != EAGAIN && errno != EINTR) return WinErrorFromErrno(errno);
    if (deadline.Expired()) return ERROR_TIMEOUT;
    Sleep(kRetryMs);
  }
}

}  // namespace

DWORD LocalClient::Connect(std::string_view name, DWORD timeoutMs) {
  Close();
  sockaddr_un address{};
  if (!detail::MakeAddress(LocalSocketPath(name), &address)) return ERROR_INVALID_PARAMETER;
  UniqueFd fd(detail::NewLocalSocket());
  if (!fd.Valid()) return WinErrorFromErrno(errno);
  DWORD rc = ConnectWithin(fd.Get(), address, detail::Deadline(timeoutMs));
  if (rc == ERROR_SUCCESS && !detail::PeerIsSameUser(fd.Get())) rc = ERROR_ACCESS_DENIED;
  if (rc != ERROR_SUCCESS) return rc;
  channel_.Attach(fd.Release());
  return ERROR_SUCCESS;
}

DWORD LocalClient::Call(std::string_view request, std::string* reply, DWORD timeoutMs) {
  detail::Deadline deadline(timeoutMs);
  DWORD rc = Send(request, timeoutMs);
  return rc == ERROR_SUCCESS ? Receive(reply, deadline.RemainingMs()) : rc;
}

}  // namespace plat
