/*
 * Ends one of the process's own TCP connections by walking its open descriptors in /proc/self/fd
 * and comparing each socket's pair of ports until one matches.
 */
#include "core/ConnectionDrop.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace emu {

namespace {

int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  // No real port is -1, so sockets of other families do not match.
  return -1;
}

bool IsConnection(int fd, int localPort, int remotePort) {
  sockaddr_storage local{}, remote{};
  socklen_t localSize = sizeof local, remoteSize = sizeof remote;
  // Fails for descriptors that are not sockets; getpeername below fails for a listening socket,
  // which has no peer.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) return false;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0) return false;
  return PortOf(local) == localPort && PortOf(remote) == remotePort;
}

}  // namespace

bool ShutdownConnection(int localPort, int remotePort) {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, and the descriptor opened for this scan.
    if (*end != '\0' || fd == ::dirfd(dir)) continue;
    if (!IsConnection(static_cast<int>(fd), localPort, remotePort)) continue;
    found = ::shutdown(static_cast<int>(fd), SHUT_RDWR) == 0;
    break;
  }
  ::closedir(dir);
  return found;
}

}  // namespace emu
