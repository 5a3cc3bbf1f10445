#pragma once

#include <string>

#include "plat/UniqueFd.h"

namespace plat::detail {

// A file (or folder) held with flock. The kernel drops the lock when the descriptor is
// closed, which also happens when the process dies.
class LockFile {
 public:
  enum class Mode { Existing, Create, Folder };

  LockFile() = default;
  ~LockFile() { Close(); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // 0 or the errno of open. Create makes a missing file with mode 0600; symbolic links
  // are never followed.
  int Open(const std::string& path, Mode mode);
  bool IsOpen() const { return fd_.Valid(); }
  void Close();

  bool TryLock(bool exclusive);  // never waits
  bool Lock(bool exclusive);     // waits as long as it takes
  void Unlock();

 private:
  bool Flock(int operation);

  UniqueFd fd_;
};

}  // namespace plat::detail
