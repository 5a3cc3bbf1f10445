/*
 * Replaces files through a temporary file and a rename, and reads files whole. A write goes
 * through open, write, optional sync, close and rename, and the first failing step gives the
 * returned errno.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace emu {

namespace {

int WriteAll(int fd, std::string_view bytes, FileSync sync) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return sync == FileSync::Cached || ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, FileSync sync) {
  // Unique per write: two threads writing the same path must not share a temporary file.
  static std::atomic<unsigned> writes{0};
  static const pid_t pid = ::getpid();
  // Stays in the target's folder because rename can't cross file systems. The first write of
  // "a.json" by process 812 uses "a.json.tmp-812-0".
  std::string temp = path + ".tmp-" + std::to_string(pid) + "-" + std::to_string(writes++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  int rc = WriteAll(fd, bytes, sync);
  // A failed close counts too, but doesn't replace an earlier error.
  if (::close(fd) != 0 && rc == 0) rc = errno;
  if (rc == 0 && ::rename(temp.c_str(), path.c_str()) != 0) rc = errno;
  if (rc != 0) ::unlink(temp.c_str());
  return rc;
}

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file sets the fail bit on text, not on in, so it still reads as true with an empty
  // string.
  text << in.rdbuf();
  *out = text.str();
  return !in.bad();
}

}  // namespace emu
