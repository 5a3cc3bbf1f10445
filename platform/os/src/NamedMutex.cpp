#include "plat/NamedMutex.h"

#include <unistd.h>

#include <algorithm>

#include "Deadline.h"
#include "LockFile.h"
#include "plat/Folders.h"
#include "plat/LastError.h"
#include "plat/RuntimeObjects.h"
#include "plat/Tick.h"

namespace plat {

using detail::FolderGuard;
using detail::LockFile;

namespace {

constexpr const char* kOpenSuffix = "-open";
constexpr DWORD kMaxPollMs = 20;

}  // namespace

NamedMutex::NamedMutex() : presence_(std::make_unique<LockFile>()), owner_(std::make_unique<LockFile>()) {}

NamedMutex::~NamedMutex() { Close(); }

DWORD NamedMutex::Create(std::string_view name, bool initialOwner) { return Attach(name, true, initialOwner); }

DWORD NamedMutex::Open(std::string_view name) { return Attach(name, false, false); }

// Create and Open hold the runtime folder's lock while they look for other handles, so that
// two processes creating the same name at once cannot both see themselves alone, and so
// that nobody can take a new mutex before its creator.
DWORD NamedMutex::Attach(std::string_view name, bool create, bool initialOwner) {
  Close();
  const std::string path = RuntimeObjectPath(name, "mutex");
  if (path.empty()) return ERROR_INVALID_PARAMETER;
  folder_ = RuntimeDir();
  const FolderGuard guard(folder_);
  if (guard.Error() != 0) return WinErrorFromErrno(guard.Error());
  DWORD rc = JoinHandles(path, create);
  if (rc == ERROR_SUCCESS && initialOwner) TryLock();
  if (rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS) Drop();
  return rc;
}

// A handle alone can take the open-file lock exclusively; then it keeps it shared.
DWORD NamedMutex::JoinHandles(const std::string& path, bool create) {
  LockFile::Mode mode = create ? LockFile::Mode::Create : LockFile::Mode::Existing;
  if (int err = presence_->Open(path + kOpenSuffix, mode)) return WinErrorFromErrno(err);
  bool alone = presence_->TryLock(true);
  if (alone && !create) {
    presence_->Unlink();  // left by processes that were killed
    ::unlink(path.c_str());
    return ERROR_FILE_NOT_FOUND;
  }
  if (!presence_->TryLock(false)) return ERROR_SHARING_VIOLATION;
  if (int err = owner_->Open(path, LockFile::Mode::Create)) return WinErrorFromErrno(err);
  return alone || !create ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
}

bool NamedMutex::IsOpen() const { return presence_->IsOpen() && owner_->IsOpen(); }

// The last handle removes both files.
void NamedMutex::Close() {
  if (presence_->IsOpen()) {
    if (depth_ > 0) owner_->Unlock();
    const FolderGuard guard(folder_);
    if (guard.Error() == 0 && presence_->TryLock(true)) {
      owner_->Unlink();
      presence_->Unlink();
    }
  }
  Drop();
}

void NamedMutex::Drop() {
  depth_ = 0;
  owner_->Close();
  presence_->Close();
}

bool NamedMutex::TryLock() {
  if (!IsOpen()) return false;
  if (depth_ == 0 && !owner_->TryLock(true)) return false;
  ++depth_;
  return true;
}

// flock has no timed wait: a bounded Lock polls with a growing step.
DWORD NamedMutex::Lock(DWORD ms) {
  if (!IsOpen()) return WAIT_FAILED;
  if (ms == INFINITE && depth_ == 0) {
    if (!owner_->Lock(true)) return WAIT_FAILED;
    depth_ = 1;
    return WAIT_OBJECT_0;
  }
  detail::Deadline deadline(ms);
  for (DWORD step = 1;; step = std::min(step * 2, kMaxPollMs)) {
    if (TryLock()) return WAIT_OBJECT_0;
    if (deadline.Expired()) return WAIT_TIMEOUT;
    Sleep(std::min(step, deadline.RemainingMs()));
  }
}

bool NamedMutex::Unlock() {
  if (depth_ == 0) return false;
  if (--depth_ == 0) owner_->Unlock();
  return true;
}

}  // namespace plat
