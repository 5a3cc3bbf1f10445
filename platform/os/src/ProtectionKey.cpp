/*
 * Loads the user's key from its file and makes that file on request. Load tries to read first, and
 * only a missing file with create set leads to PublishNewKey. The file is then read again, so the
 * bytes kept are those on disk, whichever process linked its key first.
 */
#include "ProtectionKey.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Random.h"
#include "plat/UniqueFd.h"

namespace plat::detail {

namespace {

constexpr const char* kKeyFile = "protect.key";

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

DWORD WriteNewFile(const std::string& path, const std::string& bytes) {
  const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return WinErrorFromErrno(errno);
  // The bytes are synced before the caller links the file into place, so the final name does not
  // appear ahead of its content.
  const bool ok = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
  return ok ? ERROR_SUCCESS : WinErrorFromErrno(errno);
}

// Losing the race to another process is fine: its key is the one everybody uses.
DWORD PublishNewKey(const std::string& path) {
  std::string key = RandomBytes(ProtectionKey::kBytes);
  if (key.size() != ProtectionKey::kBytes) return ERROR_NOT_ENOUGH_MEMORY;
  std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + NewGuidString(GuidForm::Bare);
  DWORD rc = WriteNewFile(temp, key);
  OPENSSL_cleanse(key.data(), key.size());
  // EEXIST leaves rc at success, and Load then reads the other process's key.
  if (rc == ERROR_SUCCESS && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) rc = WinErrorFromErrno(errno);
  ::unlink(temp.c_str());
  return rc;
}

// Mode 0600 passes, while 0640 fails because 0640 & 0077 is 0040.
bool Private(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0 &&
         st.st_size == static_cast<off_t>(ProtectionKey::kBytes);
}

}  // namespace

ProtectionKey::~ProtectionKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

DWORD ProtectionKey::Load(bool create) {
  std::string path = JoinPath(ConfigDir(), kKeyFile);
  DWORD rc = Read(path);
  if (rc != ERROR_FILE_NOT_FOUND || !create) return rc;
  rc = PublishNewKey(path);
  return rc == ERROR_SUCCESS ? Read(path) : rc;
}

DWORD ProtectionKey::Read(const std::string& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  // With O_NOFOLLOW a symbolic link at the path fails with ELOOP, which the errno table would turn
  // into ERROR_INVALID_PARAMETER.
  if (!file.Valid()) return errno == ELOOP ? ERROR_ACCESS_DENIED : WinErrorFromErrno(errno);
  const int fd = file.Get();
  struct stat st{};
  // The checks use the open descriptor, so they concern the same file that is read below.
  if (::fstat(fd, &st) != 0 || !Private(st)) return ERROR_ACCESS_DENIED;
  return ::read(fd, bytes_.data(), kBytes) == static_cast<ssize_t>(kBytes) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace plat::detail
