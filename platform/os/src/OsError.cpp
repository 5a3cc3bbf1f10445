/*
 * Turns an errno value into a Windows error code by a linear search of a fixed table, where
 * several errno values can share one code.
 */
#include "OsError.h"

#include <cerrno>
#include <utility>

namespace plat::detail {

DWORD WinErrorFromErrno(int err) {
  static constexpr std::pair<int, DWORD> kTable[] = {
      {0, ERROR_SUCCESS},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},
      {EROFS, ERROR_ACCESS_DENIED},
      {EBADF, ERROR_INVALID_HANDLE},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EAGAIN, ERROR_NOT_ENOUGH_MEMORY},
      {EMFILE, ERROR_NOT_ENOUGH_MEMORY},
      {ENFILE, ERROR_NOT_ENOUGH_MEMORY},
      {EBUSY, ERROR_SHARING_VIOLATION},
      {ETXTBSY, ERROR_SHARING_VIOLATION},
      {ENOSPC, ERROR_DISK_FULL},
      {EDQUOT, ERROR_DISK_FULL},
      {EEXIST, ERROR_FILE_EXISTS},
      {ETIMEDOUT, ERROR_TIMEOUT},
  };
  for (const auto& [e, code] : kTable) {
    if (e == err) return code;
  }
  // An errno without a row, such as EIO or ELOOP, ends here, so this code does not prove that an
  // argument was bad.
  return ERROR_INVALID_PARAMETER;
}

}  // namespace plat::detail
