#pragma once

#include "plat/Export.h"
#include "plat/WinTypes.h"

// The calling thread's last failure, as the Windows functions leave it for GetLastError.
// Platform functions that fail from an errno also keep that errno.
namespace plat {

ORVANE_EXPORT DWORD GetLastError();
ORVANE_EXPORT void SetLastError(DWORD code);

// The errno of the last failure recorded with SetLastErrno on this thread; 0 when the last
// code was set without one.
ORVANE_EXPORT int GetLastErrno();

// Records a failure that came from errno and returns its Windows code.
ORVANE_EXPORT DWORD SetLastErrno(int error);

// The Windows code of an errno, one table for the whole platform layer: ENOENT ->
// ERROR_FILE_NOT_FOUND, ENOTDIR -> ERROR_PATH_NOT_FOUND, EACCES/EPERM/EROFS/EISDIR ->
// ERROR_ACCESS_DENIED, EEXIST -> ERROR_FILE_EXISTS, ENOSPC/EDQUOT -> ERROR_DISK_FULL,
// EAGAIN (EWOULDBLOCK: a lock or share mode that would block)/EBUSY/ETXTBSY ->
// ERROR_SHARING_VIOLATION, EBADF -> ERROR_INVALID_HANDLE, ENOMEM/EMFILE/ENFILE ->
// ERROR_NOT_ENOUGH_MEMORY, ETIMEDOUT -> ERROR_TIMEOUT, 0 -> ERROR_SUCCESS, anything else ->
// ERROR_INVALID_PARAMETER. Where EAGAIN means that no process or thread could be made, the
// call site answers ERROR_NOT_ENOUGH_MEMORY itself.
ORVANE_EXPORT DWORD WinErrorFromErrno(int error);

}  // namespace plat
