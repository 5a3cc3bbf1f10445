#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "PathParts.h"
#include "WriteAll.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

// Files replaced whole: written under a temporary name beside the target, then renamed.
namespace plat {

namespace {

std::atomic<unsigned> tempCounter{0};

using fs_detail::FolderOf;
using fs_detail::WriteAll;

std::string TempNameFor(const std::string& path) {
  return JoinPath(FolderOf(path), "." + fs_detail::NameOf(path) + ".tmp-" +
                  std::to_string(::getpid()) + "-" + std::to_string(tempCounter.fetch_add(1)));
}

// A new file beside path (0600 in the runtime folder); empty with errno set when none could
// be made.
UniqueFd CreateTempFor(const std::string& path, std::string* tempPath) {
  const mode_t mode = IsInRuntimeDir(path) ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempPath = TempNameFor(path);
    UniqueFd fd(::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.Valid() || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

void SyncFolder(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) ::fsync(fd.Get());
}

// Fails with EEXIST when to exists. File systems without RENAME_NOREPLACE use a hard link.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

int PutInPlace(const std::string& temp, const std::string& path, bool noReplace) {
  if (noReplace) return RenameNoReplace(temp, path);
  return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
}

using Filler = std::function<int(int fd)>;

int FillTemp(int fd, std::optional<mode_t> mode, const Filler& fill) {
  if (mode && ::fchmod(fd, *mode) != 0) return errno;
  int rc = fill(fd);
  if (rc == 0 && ::fsync(fd) != 0) rc = errno;
  return rc;
}

// Writes the new content with fill (0 or an errno) and puts it in place of path. A file in
// the runtime folder is 0600 whatever mode asks.
DWORD Replace(const std::string& path, std::optional<mode_t> mode, bool noReplace,
              const Filler& fill) {
  if (IsInRuntimeDir(path)) mode = 0600;
  std::string temp;
  UniqueFd fd = CreateTempFor(path, &temp);
  if (!fd.Valid()) return SetLastErrno(errno);
  int rc = FillTemp(fd.Get(), mode, fill);
  const int closed = fd.Close();  // a late write error may show only here
  if (rc == 0) rc = closed;
  if (rc == 0) rc = PutInPlace(temp, path, noReplace);
  if (rc != 0) {
    ::unlink(temp.c_str());
    return SetLastErrno(rc);
  }
  SyncFolder(FolderOf(path));
  return ERROR_SUCCESS;
}

int CopyContent(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (int rc = WriteAll(to, buffer, static_cast<std::size_t>(n))) return rc;
  }
}

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// 0, or the errno that stops a copy from the open source before anything is written.
int CopyRefusal(int from, const std::string& dst, bool failIfExists, struct stat* st) {
  if (::fstat(from, st) != 0) return errno;
  if (S_ISDIR(st->st_mode)) return EISDIR;
  return failIfExists && Exists(dst) ? EEXIST : 0;
}

}  // namespace

DWORD AtomicWriteFile(const std::string& path, std::string_view bytes) {
  std::optional<mode_t> mode;
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  return Replace(path, mode, false, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

DWORD CopyFile(const std::string& src, const std::string& dst, bool failIfExists) {
  const UniqueFd source(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source.Valid()) return SetLastErrno(errno);
  const int from = source.Get();
  struct stat st{};
  if (int refusal = CopyRefusal(from, dst, failIfExists, &st)) return SetLastErrno(refusal);
  return Replace(dst, st.st_mode & 0777, failIfExists, [from](int to) { return CopyContent(from, to); });
}

DWORD CopyFile(const std::wstring& src, const std::wstring& dst, bool failIfExists) {
  return CopyFile(ToUtf8(src), ToUtf8(dst), failIfExists);
}

}  // namespace plat
