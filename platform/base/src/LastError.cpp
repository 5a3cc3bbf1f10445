#include "plat/LastError.h"

#include <cerrno>

namespace plat {

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
thread_local int lastErrno = 0;

struct ErrnoCode {
  int error;
  DWORD code;
};

// The one errno table of the platform layer. EAGAIN (= EWOULDBLOCK) is a lock or share mode
// that would block; a call site where it means a shortage of processes or threads maps it
// there itself.
constexpr ErrnoCode kErrnoCodes[] = {
    {0, ERROR_SUCCESS},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_FILE_EXISTS},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EMFILE, ERROR_NOT_ENOUGH_MEMORY},
    {ENFILE, ERROR_NOT_ENOUGH_MEMORY},
    {ETIMEDOUT, ERROR_TIMEOUT},
};
}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) {
  lastError = code;
  lastErrno = 0;
}

int GetLastErrno() { return lastErrno; }

DWORD SetLastErrno(int error) {
  lastError = WinErrorFromErrno(error);
  lastErrno = error;
  return lastError;
}

DWORD WinErrorFromErrno(int error) {
  for (const ErrnoCode& e : kErrnoCodes) {
    if (e.error == error) return e.code;
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace plat
