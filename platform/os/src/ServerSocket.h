#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "LockFile.h"
#include "plat/UniqueFd.h"
#include "plat/WinTypes.h"

namespace plat::detail {

// The listening end of a local channel name: the socket file (mode 0600), the lock file
// "<name>.sock.lock" that the live server holds, and an eventfd that wakes the server loop.
// Shared by LocalServer and its thread; the last owner removes the lock file and lets the
// name go.
class ServerSocket {
 public:
  ServerSocket() = default;
  ~ServerSocket();
  ServerSocket(const ServerSocket&) = delete;
  ServerSocket& operator=(const ServerSocket&) = delete;

  // ERROR_ALREADY_EXISTS when a live server holds the name; a socket file that no live
  // server holds is left over from a dead one and is replaced.
  DWORD Listen(std::string_view name);
  int ListenFd() const { return listenFd_.Get(); }
  int WakeFd() const { return wakeFd_.Get(); }
  void Wake();
  // Removes the socket file if it is still the one this server made.
  void RemoveFile();

 private:
  DWORD ClaimPath();
  DWORD Bind();

  LockFile nameLock_;  // first: released after the descriptors are closed
  std::string folder_;
  std::string path_;
  bool holdsName_ = false;
  ino_t inode_ = 0;
  UniqueFd listenFd_;
  UniqueFd wakeFd_;
};

}  // namespace plat::detail
