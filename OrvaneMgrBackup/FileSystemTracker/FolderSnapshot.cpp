/*
 * Reads a folder tree into a snapshot keyed by full path, returning 0 or an errno.
 * ReadSnapshotFolder reads one folder and leaves the way down to its descend callback;
 * ScanFolderInto makes that a plain recursion. BuildSnapshot picks between this and a parallel
 * scan.
 */
#include "FileSystemTracker/FolderSnapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "FileSystemTracker/TrackPaths.h"
#include "plat/Text.h"

namespace {

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(std::memory_order_relaxed); }

}  // namespace

int ReadSnapshotFolder(const std::wstring& folder, TrackSnapshot& snapshot, const std::atomic<bool>* stop,
                       const std::function<int(const std::wstring&)>& descend) {
  if (Stopped(stop)) return EINTR;
  DIR* dir = opendir(plat::ToUtf8(folder).c_str());
  // A folder that may not be read counts as empty and the scan goes on; another error, such as
  // ENOENT for one just deleted, ends it.
  if (dir == nullptr) return errno == EACCES ? 0 : errno;
  int result = 0;
  while (result == 0) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    const std::string bytes = entry->d_name;
    if (bytes == "." || bytes == "..") continue;
    struct stat info {};
    // An entry gone since readdir is skipped, and a link is described as itself, not as its
    // target.
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::wstring name = plat::FromUtf8(bytes);
    const std::wstring full = JoinTrackPath(folder, name);
    const TrackAttr attr = AttrOfStat(info, name);
    snapshot.emplace(full, attr);
    if (attr.dir) result = descend(full);
  }
  closedir(dir);
  return result;
}

bool IsMountRoot(const std::wstring& folder) {
  if (folder == L"/") return true;
  struct stat self {};
  struct stat parent {};
  if (stat(plat::ToUtf8(folder).c_str(), &self) != 0) return false;
  const std::wstring up = ParentOf(folder);
  if (stat(plat::ToUtf8(up.empty() ? L"/" : up).c_str(), &parent) != 0) return false;
  // A mount point lies on another device than its parent; the root has no other parent to compare,
  // hence the early answer above.
  return self.st_dev != parent.st_dev;
}

int UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count < 2 ? 1 : count;
}

int ScanFolderInto(const std::wstring& folder, TrackSnapshot& snapshot, const std::atomic<bool>* stop) {
  // The lambda calls itself through this variable, which must therefore outlive the scan.
  std::function<int(const std::wstring&)> descend = [&](const std::wstring& sub) {
    return ReadSnapshotFolder(sub, snapshot, stop, descend);
  };
  return ReadSnapshotFolder(folder, snapshot, stop, descend);
}

int BuildSnapshot(const std::wstring& folder, TrackSnapshot& snapshot, plat::Clock& clock,
                  const std::atomic<bool>* stop) {
  const int usable = UsableProcessorCount();
  // 3 usable processors give 2 here, 8 give 3.
  if (usable > 2 && IsMountRoot(folder)) return ParallelScan(folder, snapshot, clock, std::min(usable - 1, 3), stop);
  const int result = ScanFolderInto(folder, snapshot, stop);
  // A stop set after the last folder was opened would otherwise pass for a complete scan.
  return result == 0 && Stopped(stop) ? EINTR : result;
}
