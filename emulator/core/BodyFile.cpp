/*
 * Gives access to a spooled request body and copies byte ranges between open files. Each read
 * opens the file anew and uses explicit offsets, so no file position is shared between callers.
 * The copy prefers the kernel's copy_file_range and falls back to a buffer.
 */
#include "core/BodyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/AtomicFile.h"

namespace emu {

namespace {

// The copy through memory, where the kernel's own copy is refused.
int CopyThroughMemory(int from, off_t fromOffset, int to, off_t toOffset, std::uint64_t n) {
  std::vector<char> buffer(1 << 20);
  while (n > 0) {
    const ssize_t got = ::pread(from, buffer.data(), std::min<std::uint64_t>(n, buffer.size()), fromOffset);
    if (got < 0 && errno == EINTR) continue;
    // End of file before n bytes is an error here, reported as EIO because errno isn't set for it.
    if (got <= 0) return got == 0 ? EIO : errno;
    // pwrite may write less than asked, so the inner loop repeats until the whole piece is out.
    for (ssize_t put = 0; put < got;) {
      const ssize_t w = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got - put), toOffset + put);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      put += w;
    }
    fromOffset += got;
    toOffset += got;
    n -= static_cast<std::uint64_t>(got);
  }
  return 0;
}

}  // namespace

int CopyFileBytes(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t n) {
  auto in = static_cast<off_t>(fromOffset), out = static_cast<off_t>(toOffset);
  while (n > 0) {
    const ssize_t copied = ::copy_file_range(from, &in, to, &out, n, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      // The kernel call has advanced in and out, and n has been reduced to match, so the fallback
      // continues where the copying stopped instead of starting over.
      return CopyThroughMemory(from, in, to, out, n);
    }
    if (copied <= 0) return copied == 0 ? EIO : errno;
    n -= static_cast<std::uint64_t>(copied);
  }
  return 0;
}

BodyFile::~BodyFile() { ::unlink(path_.c_str()); }

std::string BodyFile::Head(std::size_t n) const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string head(n, '\0');
  const ssize_t got = ::pread(fd, head.data(), n, 0);
  ::close(fd);
  // Cuts the zero-filled buffer to what was read: a 10-byte file asked for 64 gives 10 bytes, and
  // a failed read gives none.
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

bool BodyFile::ReadAll(std::string* bytes) const { return ReadWholeFile(path_, bytes); }

int BodyFile::CopyTo(int fd, std::uint64_t offset, std::uint64_t n) const {
  const int from = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return errno;
  const int rc = CopyFileBytes(from, 0, fd, offset, n);
  ::close(from);
  return rc;
}

}  // namespace emu
