#include "plat/NamedEvent.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Deadline.h"
#include "ObjectName.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/Tick.h"
#include "plat/UniqueFd.h"

namespace plat {

namespace detail {

// The layout every process maps. Waiters sleep on wakeSeq, which Set advances; a process-
// shared condition variable is not used because glibc's cannot survive a waiter being
// killed inside its wait (the next signal blocks for ever).
struct SharedEvent {
  std::uint32_t ready;      // kReady once the creator has initialised everything else
  std::uint32_t manual;
  std::uint32_t signalled;
  std::uint32_t users;      // open handles
  std::uint32_t removed;    // the name was unlinked; the object is being given up
  std::uint32_t wakeSeq;
  pthread_mutex_t mutex;    // robust: a holder that dies does not block the others
};

}  // namespace detail

using detail::SharedEvent;

namespace {

constexpr std::uint32_t kReady = 0x4F525645;
constexpr DWORD kInitWaitMs = 1000;
constexpr int kAttachAttempts = 50;

// FNV-1a: a short tag that keeps the events of different runtime folders apart.
std::string RuntimeTag() {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : RuntimeDir()) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string ShmName(std::string_view name) { return NamedEvent::SharedMemoryName(name); }

std::atomic_ref<std::uint32_t> Word(std::uint32_t& word) { return std::atomic_ref<std::uint32_t>(word); }

// A holder that died left only whole words behind, so its state is taken as it is.
bool LockShared(SharedEvent* s) {
  int rc = ::pthread_mutex_lock(&s->mutex);
  if (rc == EOWNERDEAD) {
    ::pthread_mutex_consistent(&s->mutex);
    rc = 0;
  }
  return rc == 0;
}

void UnlockShared(SharedEvent* s) { ::pthread_mutex_unlock(&s->mutex); }

SharedEvent* Map(int fd) {
  void* p = ::mmap(nullptr, sizeof(SharedEvent), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<SharedEvent*>(p);
}

bool InitMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attr;
  ::pthread_mutexattr_init(&attr);
  ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  int rc = ::pthread_mutex_init(mutex, &attr);
  ::pthread_mutexattr_destroy(&attr);
  return rc == 0;
}

// Only objects of this user that nobody else may open are used.
DWORD CheckOwner(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return WinErrorFromErrno(errno);
  return st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The creator sizes the object right after making it; an opener may get there first.
bool WaitForSize(int fd, const detail::Deadline& deadline) {
  struct stat st{};
  while (::fstat(fd, &st) == 0) {
    if (static_cast<std::size_t>(st.st_size) >= sizeof(SharedEvent)) return true;
    if (deadline.Expired()) return false;
    Sleep(1);
  }
  return false;
}

bool WaitForReady(SharedEvent* s, const detail::Deadline& deadline) {
  while (Word(s->ready).load(std::memory_order_acquire) != kReady) {
    if (deadline.Expired()) return false;
    Sleep(1);
  }
  return true;
}

void FutexWait(std::uint32_t* word, std::uint32_t expected, const detail::Deadline& deadline) {
  timespec at = deadline.Absolute();
  ::syscall(SYS_futex, word, FUTEX_WAIT_BITSET, expected, deadline.Infinite() ? nullptr : &at, nullptr,
            FUTEX_BITSET_MATCH_ANY);
}

void FutexWakeAll(std::uint32_t* word) { ::syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0); }

// Maps an object another handle created, once its creator has initialised it.
DWORD MapExisting(const std::string& shmName, SharedEvent** out) {
  detail::Deadline deadline(kInitWaitMs);
  DWORD rc;
  {
    const UniqueFd fd(::shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0));
    if (!fd.Valid()) return WinErrorFromErrno(errno);
    rc = CheckOwner(fd.Get());
    if (rc == ERROR_SUCCESS && !WaitForSize(fd.Get(), deadline)) rc = ERROR_TIMEOUT;
    if (rc == ERROR_SUCCESS && (*out = Map(fd.Get())) == nullptr) rc = WinErrorFromErrno(errno);
  }
  if (rc == ERROR_SUCCESS && !WaitForReady(*out, deadline)) rc = ERROR_TIMEOUT;
  return rc;
}

// Counts a new handle, unless the last one has just given the object up.
DWORD JoinUsers(SharedEvent* s) {
  if (!LockShared(s)) return ERROR_INVALID_HANDLE;
  bool removed = s->removed != 0;
  if (!removed) ++s->users;
  UnlockShared(s);
  return removed ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

}  // namespace

NamedEvent::~NamedEvent() { Close(); }

std::string NamedEvent::SharedMemoryName(std::string_view name) {
  std::string encoded = detail::EncodeObjectName(name);
  if (encoded.empty()) return encoded;
  return "/orvane-" + std::to_string(::geteuid()) + "-" + RuntimeTag() + "-event-" + encoded;
}

DWORD NamedEvent::Create(std::string_view name, bool manualReset, bool initiallySet) {
  Close();
  std::string shm = ShmName(name);
  if (shm.empty()) return ERROR_INVALID_PARAMETER;
  for (int attempt = 0; attempt < kAttachAttempts; ++attempt) {
    UniqueFd fd(::shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.Valid()) return Initialise(std::move(fd), shm, manualReset, initiallySet);
    if (errno != EEXIST) return WinErrorFromErrno(errno);
    DWORD rc = AttachExisting(shm);
    // Not found: the last user removed it between the two calls; create it afresh.
    if (rc != ERROR_FILE_NOT_FOUND) return rc == ERROR_SUCCESS ? ERROR_ALREADY_EXISTS : rc;
  }
  return ERROR_SHARING_VIOLATION;
}

DWORD NamedEvent::Open(std::string_view name) {
  Close();
  std::string shm = ShmName(name);
  return shm.empty() ? ERROR_INVALID_PARAMETER : AttachExisting(shm);
}

DWORD NamedEvent::Initialise(UniqueFd fd, const std::string& shmName, bool manualReset, bool initiallySet) {
  SharedEvent* s = nullptr;
  DWORD rc = ::ftruncate(fd.Get(), sizeof(SharedEvent)) == 0 && (s = Map(fd.Get())) != nullptr
                 ? ERROR_SUCCESS
                 : WinErrorFromErrno(errno);
  fd.Reset();  // the mapping stays
  if (rc == ERROR_SUCCESS && !InitMutex(&s->mutex)) rc = ERROR_NOT_ENOUGH_MEMORY;
  if (rc != ERROR_SUCCESS) {
    if (s != nullptr) ::munmap(s, sizeof(SharedEvent));
    ::shm_unlink(shmName.c_str());
    return rc;
  }
  s->manual = manualReset ? 1 : 0;
  s->signalled = initiallySet ? 1 : 0;
  s->users = 1;
  Word(s->ready).store(kReady, std::memory_order_release);
  shared_ = s;
  shmName_ = shmName;
  return ERROR_SUCCESS;
}

DWORD NamedEvent::AttachExisting(const std::string& shmName) {
  SharedEvent* s = nullptr;
  DWORD rc = MapExisting(shmName, &s);
  if (rc == ERROR_SUCCESS) rc = JoinUsers(s);
  if (rc != ERROR_SUCCESS) {
    if (s != nullptr) ::munmap(s, sizeof(SharedEvent));
    return rc;
  }
  shared_ = s;
  shmName_ = shmName;
  return ERROR_SUCCESS;
}

// The last handle unlinks the name while it holds the mutex, and marks the object given up,
// so that an opener that mapped it just before sees the mark and starts over.
void NamedEvent::Close() {
  if (shared_ == nullptr) return;
  if (LockShared(shared_)) {
    if (--shared_->users == 0) {
      shared_->removed = 1;
      ::shm_unlink(shmName_.c_str());
    }
    UnlockShared(shared_);
  }
  ::munmap(shared_, sizeof(SharedEvent));
  shared_ = nullptr;
  shmName_.clear();
}

bool NamedEvent::Set() {
  if (shared_ == nullptr || !LockShared(shared_)) return false;
  shared_->signalled = 1;
  Word(shared_->wakeSeq).fetch_add(1, std::memory_order_release);
  UnlockShared(shared_);
  FutexWakeAll(&shared_->wakeSeq);
  return true;
}

void NamedEvent::Interrupt() {
  interrupted_.store(true);
  if (shared_ == nullptr || !LockShared(shared_)) return;
  Word(shared_->wakeSeq).fetch_add(1, std::memory_order_release);
  UnlockShared(shared_);
  FutexWakeAll(&shared_->wakeSeq);
}

bool NamedEvent::Reset() {
  if (shared_ == nullptr || !LockShared(shared_)) return false;
  shared_->signalled = 0;
  UnlockShared(shared_);
  return true;
}

// Called with the mutex held.
bool NamedEvent::TakeSignal() {
  if (shared_->signalled == 0) return false;
  if (shared_->manual == 0) shared_->signalled = 0;
  return true;
}

DWORD NamedEvent::Wait(DWORD ms) {
  if (shared_ == nullptr) return WAIT_FAILED;
  detail::Deadline deadline(ms);
  for (;;) {
    if (!LockShared(shared_)) return WAIT_FAILED;
    bool signalled = TakeSignal();
    std::uint32_t seq = Word(shared_->wakeSeq).load(std::memory_order_acquire);
    UnlockShared(shared_);
    if (signalled) return WAIT_OBJECT_0;
    // Looked at after the sequence was read: an interrupt from now on advances it.
    if (interrupted_.load() || deadline.Expired()) return WAIT_TIMEOUT;
    FutexWait(&shared_->wakeSeq, seq, deadline);
  }
}

}  // namespace plat
