// The inotify watches of the tracker: one per folder of each watched tree, shared by the
// registrations that reach the same folder.
#include <sys/inotify.h>

#include <cerrno>
#include <functional>

#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "FileSystemTracker/TrackPaths.h"
#include "plat/Text.h"

namespace {

// IN_ONLYDIR with IN_DONT_FOLLOW makes the call fail on a symbolic link, so a tree is not followed
// through links. IN_EXCL_UNLINK stops events for files that are deleted but still open.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW |
                                     IN_EXCL_UNLINK;

bool OutOfWatches(int error) { return error == ENOSPC || error == ENOMEM; }

}  // namespace

// Returns 0 or the errno. inotify gives the same descriptor for a folder it already watches, so a
// second registration that reaches the folder becomes one more owner of the same entry. A repeat
// by the same registration only updates its path.
int CFileSystemTracker_Local::WatchDir(const std::shared_ptr<TrackedFolder>& folder, const std::wstring& dir) {
  const int wd = inotify_add_watch(inotify_, plat::ToUtf8(dir).c_str(), kWatchMask);
  if (wd < 0) return errno;
  std::vector<WatchOwner>& owners = owners_[wd];
  for (WatchOwner& owner : owners) {
    if (owner.folder == folder) {
      owner.dir = dir;
      return 0;
    }
  }
  owners.push_back({folder, dir});
  if (dir == folder->path) folder->rootWd = wd;
  return 0;
}

int CFileSystemTracker_Local::WatchFolderTree(const std::shared_ptr<TrackedFolder>& folder) {
  if (!folder->subtree) return WatchDir(folder, folder->path);
  // On a mount root with more than two usable processors the whole snapshot is built first and its
  // folders are watched afterwards; otherwise watching and reading go folder by folder.
  if (UsableProcessorCount() <= 2 || !IsMountRoot(folder->path)) return WatchNewTree(folder, folder->path);
  if (int rc = WatchDir(folder, folder->path); rc != 0) return rc;
  TrackSnapshot& snapshot = folder->classifier->Snapshot();
  if (int rc = BuildSnapshot(folder->path, snapshot, clock_, &stopping_); rc != 0) return rc;
  for (const auto& [path, attr] : snapshot) {
    if (!attr.dir || attr.link) continue;
    // A folder that cannot be watched for another reason, for example because it has gone since
    // the snapshot, is passed over.
    if (const int rc = WatchDir(folder, path); OutOfWatches(rc)) return rc;
  }
  return 0;
}

int CFileSystemTracker_Local::WatchNewTree(const std::shared_ptr<TrackedFolder>& folder, const std::wstring& dir) {
  // The watch comes before the reading: an entry created meanwhile is then reported by an event
  // even if the reading missed it.
  const int rc = WatchDir(folder, dir);
  // A failure on the registered folder itself is returned whatever its cause; below it only a lack
  // of watches stops the work.
  if (rc != 0 && (OutOfWatches(rc) || dir == folder->path)) return rc;
  TrackSnapshot& snapshot = folder->classifier->Snapshot();
  // Passed to ReadSnapshotFolder as its callback and passed on again from within, so each level is
  // watched before it is read.
  std::function<int(const std::wstring&)> descend = [&](const std::wstring& sub) {
    const int watched = WatchDir(folder, sub);
    if (OutOfWatches(watched)) return watched;
    return ReadSnapshotFolder(sub, snapshot, &stopping_, descend);
  };
  return ReadSnapshotFolder(dir, snapshot, &stopping_, descend);
}

void CFileSystemTracker_Local::DropWatchesUnder(const TrackedFolder& folder, const std::wstring& dir) {
  // Collected first, because ForgetWatch erases from owners_ and would break the loop over it. A
  // watch that another registration still owns stays.
  std::vector<int> emptied;
  for (auto& [wd, owners] : owners_) {
    std::erase_if(owners, [&](const WatchOwner& owner) {
      return owner.folder.get() == &folder && (owner.dir == dir || IsUnderPath(owner.dir, dir));
    });
    if (owners.empty()) emptied.push_back(wd);
  }
  for (int wd : emptied) ForgetWatch(wd);
}

void CFileSystemTracker_Local::RenameWatchesUnder(const TrackedFolder& folder, const std::wstring& from,
                                                  const std::wstring& to) {
  for (auto& [wd, owners] : owners_) {
    for (WatchOwner& owner : owners) {
      if (owner.folder.get() != &folder) continue;
      if (owner.dir == from) {
        owner.dir = to;
      } else if (IsUnderPath(owner.dir, from)) {
        // Swaps the leading part: with from /a/b and to /a/c, /a/b/x keeps its /x and becomes
        // /a/c/x.
        owner.dir = to + owner.dir.substr(from.size());
      }
    }
  }
}

void CFileSystemTracker_Local::DropAllWatches(const TrackedFolder& folder) {
  std::vector<int> emptied;
  for (auto& [wd, owners] : owners_) {
    std::erase_if(owners, [&](const WatchOwner& owner) { return owner.folder.get() == &folder; });
    if (owners.empty()) emptied.push_back(wd);
  }
  for (int wd : emptied) ForgetWatch(wd);
}

// The entry goes first, so the IN_IGNORED that the removal causes finds no owner in Dispatch. The
// result of the removal is not looked at.
void CFileSystemTracker_Local::ForgetWatch(int wd) {
  owners_.erase(wd);
  inotify_rm_watch(inotify_, wd);
}
