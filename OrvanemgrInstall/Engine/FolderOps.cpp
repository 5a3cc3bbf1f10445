/*
 * Deletes folder trees and writes new files for the installer. CleanFolder checks the path as
 * text, opens the folder without following a link, has EmptyFolder recurse through open
 * descriptors, and lets the final rmdir decide the result. ExtractResourceToFile creates its file
 * exclusively, changing the name while it is taken, and leaves its outcome in one process-wide
 * code that LastWriteError reads.
 */
#include "Engine/FolderOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "plat/Clock.h"
#include "plat/LastError.h"
#include "plat/Random.h"
#include "plat/UniqueFd.h"

namespace {

// Atomic because LastWriteError may be read on another thread; a later write from any thread
// replaces the code.
std::atomic<plat::DWORD> g_lastWriteError{0};

// Checks the text alone, without touching the disk. Empty parts pass, so "/a//b/" is accepted,
// while "/a/../b" is refused and "//" fails the last test because it holds nothing but slashes.
bool IsSafeFolder(const std::string& folder) {
  if (folder.size() < 2 || folder[0] != '/') return false;
  std::size_t start = 1;
  while (start <= folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string part = folder.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return folder.find_first_not_of('/') != std::string::npos;
}

// Empties the folder open as dirFd; its entries are removed relative to it.
void EmptyFolder(int dirFd) {
  // closedir closes the descriptor it was given, so the walk gets a duplicate and dirFd stays open
  // for the caller and for the relative calls below.
  const int walkFd = ::dup(dirFd);
  if (walkFd < 0) return;
  DIR* dir = ::fdopendir(walkFd);
  if (dir == nullptr) {
    ::close(walkFd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Without AT_SYMLINK_NOFOLLOW a link to a folder would look like a folder here, instead of
    // being unlinked as an entry.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      plat::UniqueFd child(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (child.Get() >= 0) EmptyFolder(child.Get());
      ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(dirFd, name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

unsigned RandomNumber() {
  constexpr unsigned kRange = 32768;
  const std::string bytes = plat::RandomBytes(sizeof(unsigned));
  unsigned value = 0;
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return value % kRange;
}

// Puts the numbers before the extension: "/tmp/setup.bin" with 123 and 4567 becomes
// "/tmp/setup1234567.bin". A dot in a parent folder or at the start of the name is no extension,
// so the numbers then go at the end.
std::string NumberedName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= base) dot = path.size();
  return path.substr(0, dot) + std::to_string(RandomNumber()) +
         std::to_string(plat::ProcessClock().TickCount()) + path.substr(dot);
}

}  // namespace

bool CleanFolder(const std::string& folder) {
  if (!IsSafeFolder(folder)) return false;
  plat::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  // A folder that does not exist already counts as removed.
  if (dir.Get() < 0) return errno == ENOENT;
  EmptyFolder(dir.Get());
  return ::rmdir(folder.c_str()) == 0;
}

plat::DWORD LastWriteError() { return g_lastWriteError.load(); }

bool ExtractResourceToFile(std::string& path, const void* data, std::size_t size, bool executable) {
  constexpr plat::DWORD kRetryMs = 20;
  const mode_t mode = executable ? 0700 : 0600;
  plat::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  // Only a taken name is retried; any other error ends the loop. Each round extends the previous
  // name, so numbers pile up after repeated collisions.
  while (fd.Get() < 0 && errno == EEXIST) {
    plat::ProcessClock().Sleep(kRetryMs);
    path = NumberedName(path);
    fd.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  }
  if (fd.Get() < 0) {
    g_lastWriteError = plat::SetLastErrno(errno);
    return false;
  }
  const auto* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  int error = 0;
  while (written < size) {
    const ssize_t n = ::write(fd.Get(), bytes + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing is treated as a full disk, otherwise the loop would never end.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // fsync brings out errors the system reports only when data reaches the disk, so they still
  // count as a failed write.
  if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
  fd.Reset();
  g_lastWriteError = error == 0 ? plat::ERROR_SUCCESS : plat::SetLastErrno(error);
  if (error != 0) ::unlink(path.c_str());
  return error == 0;
}
