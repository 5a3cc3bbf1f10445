#pragma once

#include "plat/WinTypes.h"

namespace plat::detail {

// The Windows error code the client expects for a failed system call's errno.
DWORD WinErrorFromErrno(int err);

}  // namespace plat::detail
