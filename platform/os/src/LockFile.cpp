/*
 * Opens files and folders for use as flock locks, checking owner and type on the descriptor, and
 * builds the guard that serialises work in a folder. Open first tries what exists; only Create
 * goes on to replace or make a file. FolderGuard combines two such locks, of which the one on the
 * file inside the folder decides success.
 */
#include "LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/Folders.h"

namespace plat::detail {

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW;
constexpr char kFolderLock[] = ".folder-lock";

bool IsOurs(int fd, bool folder) {
  struct stat st{};
  // Asks the descriptor, not the path, so the answer holds for the very object that was opened.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return false;
  if (folder) return S_ISDIR(st.st_mode);
  // Mode 0644 has bits under 0077 and is narrowed; if that fails, the file is not accepted.
  return S_ISREG(st.st_mode) && ((st.st_mode & 0077) == 0 || ::fchmod(fd, 0600) == 0);
}

// open failed, or opened what is not ours: something else stands under the name.
bool Foreign(const UniqueFd& fd, int openError) { return fd.Valid() || openError == ELOOP || openError == EACCES; }

}  // namespace

int LockFile::Open(const std::string& path, Mode mode, bool* created) {
  Close();
  if (created != nullptr) *created = false;
  const bool folder = mode == Mode::Folder;
  UniqueFd fd(::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | kOpenFlags));
  const int openError = fd.Valid() ? 0 : errno;
  if (fd.Valid() && IsOurs(fd.Get(), folder)) {
    fd_ = std::move(fd);
    path_ = path;
    return 0;
  }
  if (mode != Mode::Create) return Foreign(fd, openError) ? (folder ? EACCES : ENOENT) : openError;
  // ENOENT is fine here: the entry has gone in the meantime, which is what was wanted.
  if (Foreign(fd, openError) && ::unlink(path.c_str()) != 0 && errno != ENOENT) return errno;
  if (!Foreign(fd, openError) && openError != ENOENT) return openError;
  // O_EXCL makes the call fail with EEXIST if something appeared under the name again, so created
  // is true only for a file made here.
  fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0600));
  if (!fd.Valid()) return errno;
  fd_ = std::move(fd);
  path_ = path;
  if (created != nullptr) *created = true;
  return 0;
}

void LockFile::Close() {
  fd_.Reset();
  path_.clear();
}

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

void LockFile::Unlink() {
  struct stat held{};
  struct stat named{};
  // Device and inode together identify a file; if the path now names another one, that one is left
  // alone.
  if (fd_.Valid() && ::fstat(fd_.Get(), &held) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
      held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
    ::unlink(path_.c_str());
  }
}

FolderGuard::FolderGuard(const std::string& folder) : error_(folder_.Open(folder, LockFile::Mode::Folder)) {
  if (error_ != 0) return;
  // Not an error: without the folder's lock, the file's lock below still excludes other guards.
  if (!folder_.Lock(true)) folder_.Close();  // NFS: EBADF
  error_ = file_.Open(JoinPath(folder, kFolderLock), LockFile::Mode::Create);
  if (error_ == 0 && !file_.Lock(true)) error_ = errno;
}

}  // namespace plat::detail
