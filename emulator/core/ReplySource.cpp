/*
 * Serves reply bytes by offset from a file, from generated filler or from a string in memory.
 * Reads keep no position between calls, so each call stands on its own.
 */
#include "core/ReplySource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace emu {

FileSource::Descriptor::~Descriptor() { ::close(fd); }

std::shared_ptr<const FileSource> FileSource::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The descriptor gets its owner before fstat, so the early return below closes it.
  auto file = std::make_shared<const Descriptor>(fd);
  struct stat info {};
  // A directory can be opened read-only too, so the type is checked here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return std::shared_ptr<const FileSource>(new FileSource(std::move(file), 0, static_cast<std::uint64_t>(info.st_size)));
}

bool FileSource::Read(std::uint64_t offset, char* buffer, std::size_t n) const {
  auto at = static_cast<off_t>(first_ + offset);
  while (n > 0) {
    // pread leaves the shared file position alone, so slices on one descriptor do not disturb each
    // other.
    const ssize_t got = ::pread(file_->fd, buffer, n, at);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ends before the range does, for instance because it shrank after Open;
    // looping on would never finish.
    if (got <= 0) return false;
    buffer += got;
    at += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

std::shared_ptr<const FileSource> FileSource::Slice(std::uint64_t first, std::uint64_t length) const {
  // Offsets add up: first 100 in a range that starts at 1000 gives 1100. The descriptor closes
  // with its last holder.
  return std::shared_ptr<const FileSource>(new FileSource(file_, first_ + first, length));
}

bool FillerSource::Read(std::uint64_t offset, char* buffer, std::size_t n) const {
  static constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result resultCode=\"0\"><filler>";
  // Comparing with size_ - offset avoids the overflow that offset + n could have.
  if (offset > size_ || n > size_ - offset) return false;
  // The head is 69 bytes long, so a read of 100 at offset 60 copies 9 bytes of it and fills 91
  // with 'x'.
  const std::size_t head = offset < kHead.size() ? std::min<std::size_t>(n, kHead.size() - offset) : 0;
  if (head > 0) kHead.copy(buffer, head, static_cast<std::size_t>(offset));
  std::memset(buffer + head, 'x', n - head);
  return true;
}

bool PiecedSource::Read(std::uint64_t offset, char* buffer, std::size_t n) const {
  if (offset > body_.size() || n > body_.size() - offset) return false;
  body_.copy(buffer, n, static_cast<std::size_t>(offset));
  return true;
}

}  // namespace emu
