/*
 * Keeps writers of one file apart, threads by a mutex from a process-wide table and processes by
 * an flock that is polled up to a time limit. Acquire takes the two in that order; fd_ is declared
 * after inProcess_, so it is destroyed before the mutex is unlocked.
 */
#include "IniLock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Text.h"
#include "plat/Tick.h"

namespace plat::fs_detail {

namespace {

constexpr DWORD kPollMs = 10;

// One spelling for all names EqualsNoCase takes as equal.
std::string FoldName(const std::string& name) { return ToUtf8(ToLower(ToUpper(FromUtf8(name)))); }

// Entries are not erased, so the reference stays good after tableLock is released.
std::mutex& MutexFor(const std::string& lockPath) {
  static std::mutex tableLock;
  static std::map<std::string, std::unique_ptr<std::mutex>> table;
  std::lock_guard<std::mutex> guard(tableLock);
  std::unique_ptr<std::mutex>& slot = table[lockPath];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

// Polls because a blocking flock has no time limit: 10000 ms in steps of 10 ms is at most 1000
// sleeps. On a time-out errno is still EWOULDBLOCK, which Acquire turns into its result.
bool TakeFlock(int fd) {
  for (DWORD waited = 0;; waited += kPollMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK || waited >= IniLock::kWaitMs) return false;
    Sleep(kPollMs);
  }
}

}  // namespace

IniLock::IniLock(const std::string& folder, const std::string& name)
    : lockPath_(JoinPath(folder, "." + FoldName(name) + ".lock")) {}

IniLock::~IniLock() = default;

DWORD IniLock::Acquire() {
  inProcess_ = std::unique_lock<std::mutex>(MutexFor(lockPath_));
  fd_.Reset(::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  // O_NOFOLLOW makes open fail with ELOOP on a link; EACCES gives that the same result as another
  // user's file.
  if (!fd_.Valid()) return SetLastErrno(errno == ELOOP ? EACCES : errno);
  struct stat st{};
  if (::fstat(fd_.Get(), &st) != 0) return SetLastErrno(errno);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    fd_.Reset();
    return SetLastErrno(EACCES);  // another user's lock never serialises our writers
  }
  if (!TakeFlock(fd_.Get())) return SetLastErrno(errno);
  return ERROR_SUCCESS;
}

}  // namespace plat::fs_detail
