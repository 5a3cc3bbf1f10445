#include "LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat::detail {

namespace {

int OpenFlags(LockFile::Mode mode) {
  switch (mode) {
    case LockFile::Mode::Existing: return O_RDWR;
    case LockFile::Mode::Create: return O_RDWR | O_CREAT;
    case LockFile::Mode::Folder: return O_RDONLY | O_DIRECTORY;
  }
  return O_RDWR;
}

}  // namespace

int LockFile::Open(const std::string& path, Mode mode) {
  Close();
  fd_.Reset(::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NOFOLLOW, 0600));
  return fd_.Valid() ? 0 : errno;
}

void LockFile::Close() { fd_.Reset(); }

bool LockFile::Flock(int operation) {
  if (!fd_.Valid()) return false;
  int rc;
  do {
    rc = ::flock(fd_.Get(), operation);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool LockFile::TryLock(bool exclusive) { return Flock((exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); }

bool LockFile::Lock(bool exclusive) { return Flock(exclusive ? LOCK_EX : LOCK_SH); }

void LockFile::Unlock() { Flock(LOCK_UN); }

}  // namespace plat::detail
