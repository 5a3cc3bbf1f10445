/*
 * A mutex in a small shared file that serialises processes and counts its users. Attach creates or
 * joins the file, Lock and Unlock work on the mutex, and Detach lowers the count and removes the
 * file with the last user. The mutex is robust, so the death of its holder is reported to the next
 * one instead of blocking it for good.
 */
#include "XLogger/CRingLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "XLogger/MonotonicDeadline.h"
#include "plat/UniqueFd.h"

namespace XLOGGER {

// Mapped by each process that attaches, so they must agree on this layout. A new file reads as
// zeros, which makes ready 0 until the creator sets it.
struct SharedLock {
  std::atomic<std::uint32_t> ready;
  pthread_mutex_t mutex;
  std::uint32_t users;  // under the mutex
};

namespace {
constexpr unsigned kReadyWaitMs = 2000;

SharedLock* MapLock(int fd) {
  void* view = ::mmap(nullptr, sizeof(SharedLock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return view == MAP_FAILED ? nullptr : static_cast<SharedLock*>(view);
}

void SleepMs(long ms) {
  // ms must stay below 1000, since the nanosecond field may not reach a full second.
  const timespec pause{0, ms * 1000000L};
  ::nanosleep(&pause, nullptr);
}
}  // namespace

CRingLock::~CRingLock() { Detach(); }

int CRingLock::Attach(const std::string& path, bool* created) {
  *created = false;
  // Must run before name_ changes, because Detach unlinks by the old name.
  Detach();
  name_ = path;
  // O_EXCL lets exactly one process become the creator; the others get EEXIST and join.
  plat::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.Valid()) {
    *created = true;
    return CreateNew(fd.Get());
  }
  if (errno != EEXIST) return errno;
  fd.Reset(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) return errno;
  return OpenExisting(fd.Get());
}

int CRingLock::CreateNew(int fd) {
  if (::ftruncate(fd, sizeof(SharedLock)) != 0) return errno;
  SharedLock* lock = MapLock(fd);
  if (lock == nullptr) return errno;
  pthread_mutexattr_t attr;
  ::pthread_mutexattr_init(&attr);
  ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  const int rc = ::pthread_mutex_init(&lock->mutex, &attr);
  ::pthread_mutexattr_destroy(&attr);
  // Left locked on return: the caller finishes its own set-up and then calls Unlock, while joiners
  // wait in OpenExisting.
  if (rc == 0) ::pthread_mutex_lock(&lock->mutex);
  lock->users = 1;
  // Published last; the release pairs with the acquire in OpenExisting, so a joiner that sees 1
  // also sees the finished mutex.
  lock->ready.store(1, std::memory_order_release);
  shared_ = lock;
  return rc;
}

// The creator sets the mutex up in the few instructions after making the object; a
// size or flag not yet there is waited for, within a bound.
int CRingLock::OpenExisting(int fd) {
  for (unsigned waited = 0;; ++waited) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return EACCES;
    if (static_cast<std::size_t>(st.st_size) >= sizeof(SharedLock)) break;
    if (waited >= kReadyWaitMs) return ETIMEDOUT;
    SleepMs(1);
  }
  SharedLock* lock = MapLock(fd);
  if (lock == nullptr) return errno;
  for (unsigned waited = 0; lock->ready.load(std::memory_order_acquire) == 0; ++waited) {
    if (waited >= kReadyWaitMs) {
      ::munmap(lock, sizeof(SharedLock));
      return ETIMEDOUT;
    }
    SleepMs(1);
  }
  shared_ = lock;
  const Outcome got = Lock(kReadyWaitMs);
  if (got != Outcome::kObtained && got != Outcome::kAbandoned) {
    // Unmap rather than Detach, since this process is not yet counted in users.
    Unmap();
    return ETIMEDOUT;
  }
  ++shared_->users;
  Unlock();
  return 0;
}

bool CRingLock::Detach() {
  if (shared_ == nullptr) return false;
  bool last = false;
  // Without the lock the count stays as it is and the file remains; only this mapping goes.
  const Outcome got = Lock(kReadyWaitMs);
  if (got == Outcome::kObtained || got == Outcome::kAbandoned) {
    last = --shared_->users == 0;
    if (last) ::unlink(name_.c_str());
    Unlock();
  }
  Unmap();
  return last;
}

void CRingLock::Unmap() {
  if (shared_ != nullptr) ::munmap(shared_, sizeof(SharedLock));
  shared_ = nullptr;
}

CRingLock::Outcome CRingLock::Lock(unsigned ms) {
  if (shared_ == nullptr) return Outcome::kFailed;
  const timespec until = MonotonicDeadline(ms);
  // The monotonic clock keeps the wait unaffected by changes to the system time.
  const int rc = ::pthread_mutex_clocklock(&shared_->mutex, CLOCK_MONOTONIC, &until);
  if (rc == 0) return Outcome::kObtained;
  if (rc == ETIMEDOUT) return Outcome::kTimeout;
  // The dead owner's mutex is now held here. It must be marked consistent before it is unlocked,
  // or it becomes unusable for everyone.
  if (rc == EOWNERDEAD && ::pthread_mutex_consistent(&shared_->mutex) == 0) return Outcome::kAbandoned;
  return Outcome::kFailed;
}

void CRingLock::Unlock() {
  if (shared_ != nullptr) ::pthread_mutex_unlock(&shared_->mutex);
}

}  // namespace XLOGGER
