#include <gtest/gtest.h>

#include <cerrno>

#include "plat/LastError.h"

using namespace plat;

// The one errno table of the platform layer: a lock or share mode that would block
// (EAGAIN is EWOULDBLOCK) is a sharing violation, never a memory shortage.
TEST(LastError, ErrnoTable) {
  const struct {
    int error;
    DWORD code;
  } cases[] = {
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
      {EAGAIN, ERROR_SHARING_VIOLATION},
      {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
      {EBUSY, ERROR_SHARING_VIOLATION},
      {ETXTBSY, ERROR_SHARING_VIOLATION},
      {EBADF, ERROR_INVALID_HANDLE},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EMFILE, ERROR_NOT_ENOUGH_MEMORY},
      {ENFILE, ERROR_NOT_ENOUGH_MEMORY},
      {ETIMEDOUT, ERROR_TIMEOUT},
      {EINVAL, ERROR_INVALID_PARAMETER},
      {ELOOP, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(WinErrorFromErrno(c.error), c.code);
  }
}

// A failure recorded from errno keeps both the code and the errno; a plain code clears the errno.
TEST(LastError, SetLastErrnoKeepsBoth) {
  EXPECT_EQ(SetLastErrno(EWOULDBLOCK), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(GetLastErrno(), EWOULDBLOCK);
  SetLastError(ERROR_TIMEOUT);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(GetLastErrno(), 0);
}
