#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {

namespace detail {
class LockFile;
}

// A mutex shared by the processes of one user under a name, as a Win32 named mutex is
// (single instance: "$$$ORVANEMGR_RUNNING_FLAG" and its kin). It lives as two lock files in
// RuntimeDir() held with flock (see RuntimeObjects.h): "<name>.mutex" is held exclusively by
// the owner, "<name>.mutex-open" is held shared by every open handle. The kernel drops both
// when a process dies, so a killed owner never leaves the mutex taken or the name in use.
// The last handle to close removes the files; those of killed processes go with the next
// RemoveRuntimeLeftovers.
//
// Any name is allowed; bytes outside [A-Za-z0-9._-] are encoded (%XX) into the file names,
// so a name never leads out of the runtime folder. An empty name, or one whose encoded form
// passes 200 bytes, is refused with ERROR_INVALID_PARAMETER.
//
// Ownership belongs to the handle, not to a thread: a second handle in the same process
// competes like another process. Lock on a handle that owns the mutex counts up and each
// Unlock counts down. An owner that died is not reported (there is no WAIT_ABANDONED); the
// next Lock simply succeeds. A handle is used by one thread at a time.
class ORVANE_EXPORT NamedMutex {
 public:
  NamedMutex();
  ~NamedMutex();  // releases ownership, then closes
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Creates the mutex or opens the existing one, as CreateMutex does: ERROR_SUCCESS when no
  // other handle was open anywhere, ERROR_ALREADY_EXISTS when one was; the handle is open
  // in both cases. initialOwner takes ownership only when this call created the mutex.
  // Other codes leave the handle closed.
  DWORD Create(std::string_view name, bool initialOwner);
  // Opens a mutex some handle holds open: ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND.
  DWORD Open(std::string_view name);
  bool IsOpen() const;
  void Close();

  bool TryLock();
  // WAIT_OBJECT_0 once owned, WAIT_TIMEOUT when ms passed first, WAIT_FAILED when closed.
  DWORD Lock(DWORD ms = INFINITE);
  // False when this handle does not own the mutex.
  bool Unlock();
  bool Owned() const { return depth_ > 0; }

 private:
  DWORD Attach(std::string_view name, bool create, bool initialOwner);
  DWORD JoinHandles(const std::string& path, bool create);
  void Drop();  // closes without looking for other handles (the folder's lock may be held)

  std::string folder_;
  std::unique_ptr<detail::LockFile> presence_;
  std::unique_ptr<detail::LockFile> owner_;
  unsigned depth_ = 0;
};

}  // namespace plat
