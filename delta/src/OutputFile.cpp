/*
 * Collects small writes in memory and passes them to the descriptor in larger pieces. Create comes
 * first, and Close has to come last because it writes out the remainder.
 */
#include "OutputFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace deltasum {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

bool OutputFile::Create(const char* path) {
  fd_.Reset(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  buffer_.reserve(kBufferSize);
  return fd_.Valid();
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (failed_) return false;
  // Flushes before appending: 65520 buffered bytes plus 20 exceed 65536. A single larger write
  // just grows the buffer.
  if (buffer_.size() + size > kBufferSize && !Flush()) return false;
  auto p = static_cast<const char*>(data);
  buffer_.insert(buffer_.end(), p, p + size);
  return true;
}

bool OutputFile::Flush() {
  std::size_t done = 0;
  while (!failed_ && done < buffer_.size()) {
    ssize_t n = ::write(fd_.Get(), buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed_ = true;
    else done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return !failed_;
}

bool OutputFile::Close() {
  const bool ok = fd_.Valid() && Flush();
  // The descriptor is closed even when the flush failed.
  return fd_.Close() == 0 && ok;
}

}  // namespace deltasum
