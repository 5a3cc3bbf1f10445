#include "plat/NamedEvent.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Deadline.h"
#include "LockFile.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/RuntimeObjects.h"

namespace plat {

namespace detail {

// The layout every process maps. Waiters sleep on wakeSeq, which Set advances; a process-
// shared condition variable is not used because glibc's cannot survive a waiter being
// killed inside its wait (the next signal blocks for ever).
struct SharedEvent {
  std::uint32_t ready;      // kReady once the creator has initialised everything else
  std::uint32_t manual;
  std::uint32_t signalled;
  std::uint32_t wakeSeq;
  pthread_mutex_t mutex;    // robust: a holder that dies does not block the others
};

}  // namespace detail

using detail::FolderGuard;
using detail::LockFile;
using detail::SharedEvent;

namespace {

constexpr std::uint32_t kReady = 0x4F525645;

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

// A new file made whole: sized, its mutex and state set, marked ready.
DWORD Initialise(int fd, bool manualReset, bool initiallySet, SharedEvent** out) {
  SharedEvent* s = nullptr;
  if (::ftruncate(fd, sizeof(SharedEvent)) != 0 || (s = Map(fd)) == nullptr) return WinErrorFromErrno(errno);
  if (!InitMutex(&s->mutex)) {
    ::munmap(s, sizeof(SharedEvent));
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  s->manual = manualReset ? 1 : 0;
  s->signalled = initiallySet ? 1 : 0;
  Word(s->ready).store(kReady, std::memory_order_release);
  *out = s;
  return ERROR_SUCCESS;
}

// An event file that handles hold open, mapped; null when it is not one made whole.
SharedEvent* MapMade(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < sizeof(SharedEvent)) return nullptr;
  SharedEvent* s = Map(fd);
  if (s != nullptr && Word(s->ready).load(std::memory_order_acquire) != kReady) {
    ::munmap(s, sizeof(SharedEvent));
    return nullptr;
  }
  return s;
}

void FutexWait(std::uint32_t* word, std::uint32_t expected, const detail::Deadline& deadline) {
  timespec at = deadline.Absolute();
  ::syscall(SYS_futex, word, FUTEX_WAIT_BITSET, expected, deadline.Infinite() ? nullptr : &at, nullptr,
            FUTEX_BITSET_MATCH_ANY);
}

void FutexWakeAll(std::uint32_t* word) { ::syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0); }

// Sets the event and wakes every waiter in one step of the kernel's (FUTEX_WAKE_OP: the
// store into signalled, then the wake of wakeSeq), so that a setter killed on the way has
// either done both or neither. Called with the mutex held.
void SignalAndWakeAll(SharedEvent* s) {
  constexpr int kStoreOne = FUTEX_OP(FUTEX_OP_SET, 1, FUTEX_OP_CMP_EQ, 0);
  constexpr std::uintptr_t kNoSecondWake = 0;  // the count of the second wake travels as the time-out
  if (::syscall(SYS_futex, &s->wakeSeq, FUTEX_WAKE_OP, INT_MAX, kNoSecondWake, &s->signalled, kStoreOne) >= 0) return;
  s->signalled = 1;
  FutexWakeAll(&s->wakeSeq);
}

}  // namespace

NamedEvent::NamedEvent() : file_(std::make_unique<LockFile>()) {}

NamedEvent::~NamedEvent() { Close(); }

std::string NamedEvent::FilePath(std::string_view name) { return RuntimeObjectPath(name, "event"); }

DWORD NamedEvent::Create(std::string_view name, bool manualReset, bool initiallySet) {
  return Attach(name, true, manualReset, initiallySet);
}

DWORD NamedEvent::Open(std::string_view name) { return Attach(name, false, false, false); }

// Under the runtime folder's lock: a file that no handle holds (its processes were killed)
// or that was never made whole is a leftover, removed before a new one is made.
DWORD NamedEvent::Attach(std::string_view name, bool create, bool manualReset, bool initiallySet) {
  Close();
  const std::string path = FilePath(name);
  if (path.empty()) return ERROR_INVALID_PARAMETER;
  folder_ = RuntimeDir();
  const FolderGuard guard(folder_);
  if (guard.Error() != 0) return WinErrorFromErrno(guard.Error());
  const LockFile::Mode mode = create ? LockFile::Mode::Create : LockFile::Mode::Existing;
  bool created = false;
  if (int err = file_->Open(path, mode, &created)) return WinErrorFromErrno(err);
  SharedEvent* s = nullptr;
  if (!created && (file_->TryLock(true) || (s = MapMade(file_->Fd())) == nullptr)) {
    file_->Unlink();
    file_->Close();
    if (!create) return ERROR_FILE_NOT_FOUND;
    if (int err = file_->Open(path, mode, &created)) return WinErrorFromErrno(err);
  }
  DWORD rc = created ? Initialise(file_->Fd(), manualReset, initiallySet, &s) : ERROR_SUCCESS;
  if (rc == ERROR_SUCCESS && !file_->TryLock(false)) rc = ERROR_SHARING_VIOLATION;
  if (rc != ERROR_SUCCESS) {
    if (s != nullptr) ::munmap(s, sizeof(SharedEvent));
    if (created) file_->Unlink();
    file_->Close();
    return rc;
  }
  shared_ = s;
  return created || !create ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
}

// The last handle removes the file.
void NamedEvent::Close() {
  if (shared_ == nullptr) return;
  {
    const FolderGuard guard(folder_);
    if (guard.Error() == 0 && file_->TryLock(true)) file_->Unlink();
  }
  ::munmap(shared_, sizeof(SharedEvent));
  shared_ = nullptr;
  file_->Close();
}

// A waiter asleep on wakeSeq is woken by nothing but a wake: the sequence advances first
// (a waiter about to sleep on the old value does not), then the event is set together with
// the wake. A setter killed in between leaves the event unset and its waiters waiting for
// the next Set.
bool NamedEvent::Set() {
  if (shared_ == nullptr || !LockShared(shared_)) return false;
  Word(shared_->wakeSeq).fetch_add(1, std::memory_order_release);
  SignalAndWakeAll(shared_);
  UnlockShared(shared_);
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
