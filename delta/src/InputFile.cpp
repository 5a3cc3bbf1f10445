#include "InputFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deltasum {

// O_NONBLOCK keeps a FIFO from blocking the open; it does nothing to a regular file.
bool InputFile::Open(const char* path) {
  fd_.Reset(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd_.Valid()) return false;
  struct stat st{};
  if (::fstat(fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size_ = st.st_size;
  return true;
}

// A negative position reads at the file's own position.
std::int64_t InputFile::ReadAt(void* buffer, std::size_t size, std::int64_t position) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = position < 0 ? ::read(fd_.Get(), out + done, size - done)
                             : ::pread(fd_.Get(), out + done, size - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace deltasum
