#include "ServerSocket.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LocalSocket.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/LocalChannel.h"

namespace plat::detail {

// The members then close the descriptors, and the name lock goes last.
ServerSocket::~ServerSocket() {
  RemoveFile();
  if (!holdsName_) return;
  const FolderGuard guard(folder_);
  if (guard.Error() == 0) nameLock_.Unlink();
}

// Under the runtime folder's lock, so that a sweep of leftovers never takes the name
// between its lock and its socket.
DWORD ServerSocket::Listen(std::string_view name) {
  path_ = LocalSocketPath(name);
  if (path_.empty()) return ERROR_INVALID_PARAMETER;
  folder_ = RuntimeDir();
  const FolderGuard guard(folder_);
  if (guard.Error() != 0) return WinErrorFromErrno(guard.Error());
  if (int err = nameLock_.Open(path_ + ".lock", LockFile::Mode::Create)) return WinErrorFromErrno(err);
  if (!nameLock_.TryLock(true)) return ERROR_ALREADY_EXISTS;
  holdsName_ = true;
  if (DWORD rc = ClaimPath()) return rc;
  if (DWORD rc = Bind()) return rc;
  wakeFd_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  return wakeFd_.Valid() ? ERROR_SUCCESS : WinErrorFromErrno(errno);
}

// With the name lock held, a socket file at the path can only be a dead server's.
DWORD ServerSocket::ClaimPath() {
  struct stat st{};
  if (::lstat(path_.c_str(), &st) != 0) return errno == ENOENT ? ERROR_SUCCESS : WinErrorFromErrno(errno);
  if (!S_ISSOCK(st.st_mode)) return ERROR_FILE_EXISTS;
  return ::unlink(path_.c_str()) == 0 || errno == ENOENT ? ERROR_SUCCESS : WinErrorFromErrno(errno);
}

// Nobody can connect before listen(), so the mode is narrowed in between.
DWORD ServerSocket::Bind() {
  sockaddr_un address{};
  MakeAddress(path_, &address);
  listenFd_.Reset(NewLocalSocket());
  if (!listenFd_.Valid()) return WinErrorFromErrno(errno);
  if (::bind(listenFd_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return WinErrorFromErrno(errno);
  }
  struct stat st{};
  if (::chmod(path_.c_str(), 0600) != 0 || ::lstat(path_.c_str(), &st) != 0 || ::listen(listenFd_.Get(), SOMAXCONN) != 0) {
    DWORD rc = WinErrorFromErrno(errno);
    ::unlink(path_.c_str());
    return rc;
  }
  inode_ = st.st_ino;
  return ERROR_SUCCESS;
}

void ServerSocket::Wake() {
  if (wakeFd_.Valid()) ::eventfd_write(wakeFd_.Get(), 1);
}

void ServerSocket::RemoveFile() {
  if (inode_ == 0) return;
  struct stat st{};
  if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
  inode_ = 0;
}

}  // namespace plat::detail
