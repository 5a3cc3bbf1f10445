#pragma once

#include <mutex>
#include <string>

#include "plat/UniqueFd.h"
#include "plat/WinTypes.h"

namespace plat::fs_detail {

// Serialises the writers of one file: an in-process mutex per file, then an flock on a
// hidden lock file beside it (".<name>.lock", the name in lower case so that spellings
// of one file share it; made 0600, never opened through a link, and used only when it is
// a regular file of the effective user's). Lock order: the mutex
// table's lock is held only to find the mutex; then the file's mutex; then the flock. A writer holds one file's lock at a time.
class IniLock {
 public:
  IniLock(const std::string& folder, const std::string& name);
  ~IniLock();
  IniLock(const IniLock&) = delete;
  IniLock& operator=(const IniLock&) = delete;

  // Waits up to kWaitMs for another process's writer; ERROR_SHARING_VIOLATION when it
  // does not let go, ERROR_ACCESS_DENIED when the lock file is a link or not ours, an
  // errno-based code when it cannot be made.
  DWORD Acquire();

  static constexpr DWORD kWaitMs = 10000;

  const std::string& Path() const { return lockPath_; }

 private:
  std::string lockPath_;
  std::unique_lock<std::mutex> inProcess_;
  UniqueFd fd_;
};

}  // namespace plat::fs_detail
