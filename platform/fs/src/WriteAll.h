#pragma once

#include <cstddef>

namespace plat::fs_detail {

// Writes all of data to fd, retrying after signals; 0 or the errno of the failing write
// (ENOSPC when a write takes nothing).
int WriteAll(int fd, const char* data, std::size_t size);

}  // namespace plat::fs_detail
