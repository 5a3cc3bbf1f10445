#pragma once

#include <string_view>

namespace setupres {

// Writes every byte to fd, retrying short writes and EINTR; 0 or the errno value of the
// failed write (ENOSPC when the disk is full).
int WriteAll(int fd, std::string_view bytes);

}  // namespace setupres
