/*
 * Offers Win32-style file handling over one Unix descriptor: Open turns access, disposition and
 * share into open(2) flags and a flock, and the later calls work on that descriptor until Close.
 * The descriptor and the last errno are shared state guarded by lock_, so calls on one object from
 * several threads take turns; OpenLocked and Fail expect their caller to hold it. Failures pass
 * through Fail, which records the errno and returns its Windows code.
 */
#include "plat/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WriteAll.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Text.h"

namespace plat {

namespace {

int AccessFlags(FileAccess access) {
  switch (access) {
    case FileAccess::Read: return O_RDONLY;
    case FileAccess::Write: return O_WRONLY;
    case FileAccess::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

int CreationFlags(FileDisposition disposition) {
  switch (disposition) {
    case FileDisposition::CreateNew: return O_CREAT | O_EXCL;
    case FileDisposition::CreateAlways:
    case FileDisposition::OpenAlways: return O_CREAT;
    case FileDisposition::OpenExisting:
    case FileDisposition::TruncateExisting: return 0;
  }
  return 0;
}

// Kept out of the open flags: O_TRUNC would empty the file before its lock is held, even when the
// open is then refused.
bool Truncates(FileDisposition disposition) {
  return disposition == FileDisposition::CreateAlways ||
         disposition == FileDisposition::TruncateExisting;
}

// LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK instead of waiting for its
// holder.
int LockFlags(FileShare share) {
  return (share == FileShare::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
}

// A shared open on a file system without flock still opens; an exclusive one cannot be
// honoured there and fails.
bool LockRefused(int fd, FileShare share) {
  if (::flock(fd, LockFlags(share)) == 0) return false;
  return errno == EWOULDBLOCK || share == FileShare::Exclusive;
}

// In the runtime folder only a regular file of ours, which nobody else may open.
bool PrivateFile(int fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // 0077 covers the bits of the group and of others: our file at 0644 is narrowed to 0600, one at
  // 0600 passes unchanged.
  return (st.st_mode & 0077) == 0 || ::fchmod(fd, 0600) == 0;
}

// EBADF on a descriptor this object holds open means it was opened without that access.
int AccessError(int error) { return error == EBADF ? EACCES : error; }

}  // namespace

File::~File() { Close(); }

DWORD File::Open(const std::string& path, FileAccess access, FileDisposition disposition,
                 FileShare share) {
  std::lock_guard<std::mutex> guard(lock_);
  if (fd_.Valid()) return Fail(EINVAL);
  // Truncation needs a writable descriptor, so this pair is refused before the file is touched.
  if (disposition == FileDisposition::TruncateExisting && access == FileAccess::Read) {
    return Fail(EINVAL);
  }
  return OpenLocked(path, access, disposition, share);
}

DWORD File::Open(const std::wstring& path, FileAccess access, FileDisposition disposition,
                 FileShare share) {
  return Open(ToUtf8(path), access, disposition, share);
}

DWORD File::OpenLocked(const std::string& path, FileAccess access,
                       FileDisposition disposition, FileShare share) {
  const bool runtime = IsInRuntimeDir(path);
  const int flags = O_CLOEXEC | AccessFlags(access) | CreationFlags(disposition) | (runtime ? O_NOFOLLOW : 0);
  UniqueFd opened(::open(path.c_str(), flags, runtime ? 0600 : 0666));
  const int fd = opened.Get();
  // With O_NOFOLLOW a link as the last name fails with ELOOP; in the runtime folder that is
  // reported as denied access.
  if (fd < 0) return Fail(errno == ELOOP && runtime ? EACCES : errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0) return Fail(errno);
  // Opening a folder read-only succeeds, so folders must be turned away here.
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
  if (runtime && !PrivateFile(fd, st)) return Fail(EACCES);
  if (LockRefused(fd, share)) return Fail(errno);
  // Comes after the lock check, so a file locked by another holder keeps its bytes.
  if (Truncates(disposition) && ::ftruncate(fd, 0) != 0) return Fail(errno);
  fd_ = std::move(opened);
  errno_ = 0;
  return ERROR_SUCCESS;
}

DWORD File::Read(void* buffer, std::size_t size, std::size_t* done) {
  std::lock_guard<std::mutex> guard(lock_);
  *done = 0;
  if (!fd_.Valid()) return Fail(EBADF);
  auto* out = static_cast<char*>(buffer);
  // One read may return less than asked, so this repeats until size bytes or the end of the file:
  // asking for 10 with 6 left gives *done 6 and success.
  while (*done < size) {
    ssize_t n = ::read(fd_.Get(), out + *done, size - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(AccessError(errno));
    if (n == 0) break;
    *done += static_cast<std::size_t>(n);
  }
  return ERROR_SUCCESS;
}

DWORD File::Write(const void* data, std::size_t size) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!fd_.Valid()) return Fail(EBADF);
  if (int err = fs_detail::WriteAll(fd_.Get(), static_cast<const char*>(data), size)) return Fail(AccessError(err));
  return ERROR_SUCCESS;
}

DWORD File::Seek(INT64 offset, SeekOrigin origin, INT64* position) {
  // Indexed by the numeric value of SeekOrigin, so the order here must match its enumerators.
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  std::lock_guard<std::mutex> guard(lock_);
  if (!fd_.Valid()) return Fail(EBADF);
  off_t at = ::lseek(fd_.Get(), offset, kWhence[static_cast<int>(origin)]);
  if (at < 0) return Fail(errno);
  if (position) *position = at;
  return ERROR_SUCCESS;
}

DWORD File::Size(INT64* size) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!fd_.Valid()) return Fail(EBADF);
  struct stat st{};
  if (::fstat(fd_.Get(), &st) != 0) return Fail(errno);
  *size = st.st_size;
  return ERROR_SUCCESS;
}

// Takes no lock itself, because Seek locks the non-recursive lock_.
DWORD File::Position(INT64* position) { return Seek(0, SeekOrigin::Current, position); }

DWORD File::SetEnd() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!fd_.Valid()) return Fail(EBADF);
  // The current offset becomes the length: at offset 40 a 100-byte file is cut to 40, at 150 it
  // grows with zero bytes.
  off_t at = ::lseek(fd_.Get(), 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(fd_.Get(), at) != 0) return Fail(errno);
  return ERROR_SUCCESS;
}

DWORD File::Flush() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!fd_.Valid()) return Fail(EBADF);
  if (::fsync(fd_.Get()) != 0) return Fail(errno);
  return ERROR_SUCCESS;
}

void File::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  fd_.Reset();
}

bool File::IsOpen() const {
  std::lock_guard<std::mutex> guard(lock_);
  return fd_.Valid();
}

int File::LastErrno() const {
  std::lock_guard<std::mutex> guard(lock_);
  return errno_;
}

DWORD File::Fail(int error) {
  errno_ = error;
  return SetLastErrno(error);
}

}  // namespace plat
