/*
 * Loops over write, dropping the accepted bytes each time.
 */
#include "Resource/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace setupres {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    // A zero return sets no errno; without this the loop could spin.
    if (wrote == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

}  // namespace setupres
