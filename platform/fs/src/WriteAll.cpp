/*
 * Calls write in a loop until the buffer is empty, since a single call may take only part of it.
 */
#include "WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace plat::fs_detail {

int WriteAll(int fd, const char* data, std::size_t size) {
  // A size of 0 returns 0 without calling write.
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace plat::fs_detail
