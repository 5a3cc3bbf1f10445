#pragma once

#include <string>

#include "plat/UniqueFd.h"

namespace plat::detail {

// A file (or folder) of the runtime folder held with flock. The kernel drops the lock when
// the descriptor is closed, which also happens when the process dies.
class LockFile {
 public:
  enum class Mode { Existing, Create, Folder };

  LockFile() = default;
  ~LockFile() { Close(); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // 0 or an errno. Links are never followed, and only a regular file (a folder with Folder)
  // of the effective user's is taken; one of ours that others may open is narrowed to 0600.
  // With Existing anything else under the name counts as missing (ENOENT); Create puts a new
  // file (0600) in place of a missing one or of anything else (the runtime folder is ours, so
  // what is not ours there is nobody's object) and tells whether it made one.
  int Open(const std::string& path, Mode mode, bool* created = nullptr);
  bool IsOpen() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }
  void Close();

  bool TryLock(bool exclusive);  // never waits
  bool Lock(bool exclusive);     // waits as long as it takes
  void Unlock();
  // Removes the file from its folder while the path still names the file held.
  void Unlink();

 private:
  bool Flock(int operation);

  UniqueFd fd_;
  std::string path_;
};

// The runtime folder's own lock, held for the guard's life. Named objects are made,
// opened, given up and swept under it, so that two processes never both take themselves
// for the first or the last user, and a sweep never removes an object being opened.
//
// It is an exclusive flock on the folder's file ".folder-lock", opened for writing: NFS
// grants an exclusive flock only through a descriptor open for writing, which a folder
// never is. Where the file system allows it the folder itself is locked first as well, as
// processes of earlier builds lock it, so that they and this one still exclude each other.
class FolderGuard {
 public:
  explicit FolderGuard(const std::string& folder);
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;
  int Error() const { return error_; }  // 0 once held, or the errno that kept it

 private:
  LockFile folder_;
  LockFile file_;
  int error_;
};

}  // namespace plat::detail
