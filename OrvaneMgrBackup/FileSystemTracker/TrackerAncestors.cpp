// The watched folders' ancestors: a move of one of them moves the folders below it, which
// their own watches do not see, and a folder's delete reaches its parent at once (its own
// watch hears of it only once the tracker lets go of the folder's descriptor). Each ancestor
// is watched once, with a descriptor of its own, for as long as a watched folder lies below
// it, a folder's parent also for folders deleted in it; an event on one has the folders'
// places checked at once. A folder with an ancestor that cannot be watched is checked every
// kCheckPeriodMs instead.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "FileSystemTracker/TrackPaths.h"
#include "plat/Text.h"

namespace {

constexpr std::uint32_t kAncestorMask = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr std::uint32_t kParentMask = kAncestorMask | IN_DELETE;
// An ancestor that moved or went no longer stands for its path.
constexpr std::uint32_t kAncestorGone = IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;
constexpr std::size_t kAncestorBuffer = 4096;

}  // namespace

void CFileSystemTracker_Local::WatchAncestors(TrackedFolder& folder) {
  folder.ancestorsWatched = ancestors_ >= 0;
  for (std::wstring dir = folder.path; dir != L"/";) {
    const bool parent = dir == folder.path;
    dir = ParentOf(dir);
    if (dir.empty()) dir = L"/";
    auto [at, inserted] = ancestorWatches_.try_emplace(dir);
    AncestorWatch& watch = at->second;
    if ((inserted || (parent && !watch.parent)) && ancestors_ >= 0) {
      watch.wd = inotify_add_watch(ancestors_, plat::ToUtf8(dir).c_str(), parent ? kParentMask : kAncestorMask);
      watch.parent = watch.parent || parent;
    }
    if (watch.wd < 0) {
      folder.ancestorsWatched = false;
      if (at->second.users == 0) ancestorWatches_.erase(at);
      continue;
    }
    ++watch.users;
    folder.ancestors.push_back(dir);
  }
}

void CFileSystemTracker_Local::UnwatchAncestors(TrackedFolder& folder) {
  for (const std::wstring& dir : folder.ancestors) {
    auto at = ancestorWatches_.find(dir);
    if (at == ancestorWatches_.end() || --at->second.users > 0) continue;
    DropAncestorWatch(at);
  }
  folder.ancestors.clear();
}

// The descriptor's watch goes unless another path reaches the same folder through it.
void CFileSystemTracker_Local::DropAncestorWatch(std::map<std::wstring, AncestorWatch>::iterator at) {
  const int wd = at->second.wd;
  ancestorWatches_.erase(at);
  const bool shared = std::any_of(ancestorWatches_.begin(), ancestorWatches_.end(),
                                  [wd](const auto& entry) { return entry.second.wd == wd; });
  if (!shared && wd >= 0) inotify_rm_watch(ancestors_, wd);
}

void CFileSystemTracker_Local::ReadAncestorEvents() {
  alignas(inotify_event) char buffer[kAncestorBuffer];
  bool moved = false;
  for (;;) {
    const ssize_t length = read(ancestors_, buffer, sizeof buffer);
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Of the deletes in a parent, only a folder's counts.
      if ((event->mask & IN_DELETE) == 0 || (event->mask & IN_ISDIR) != 0) moved = true;
      if ((event->mask & kAncestorGone) != 0) ForgetAncestor(event->wd);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (!moved) return;
  CheckFolders();
  if (checkDue_ == 0 && AnyUncovered()) checkDue_ = clock_.TickCount64() + kCheckPeriodMs;
}

// The folders below a moved or deleted ancestor that stay (moved back in the meantime) lose
// that ancestor's watch and are checked on the period from now on.
void CFileSystemTracker_Local::ForgetAncestor(int wd) {
  for (const auto& folder : live_) {
    auto& held = folder->ancestors;
    const auto before = held.size();
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](const std::wstring& dir) {
                                auto at = ancestorWatches_.find(dir);
                                return at != ancestorWatches_.end() && at->second.wd == wd;
                              }),
               held.end());
    if (held.size() != before) folder->ancestorsWatched = false;
  }
  for (auto at = ancestorWatches_.begin(); at != ancestorWatches_.end();) {
    at = at->second.wd == wd ? ancestorWatches_.erase(at) : std::next(at);
  }
  inotify_rm_watch(ancestors_, wd);
}

bool CFileSystemTracker_Local::AnyUncovered() const {
  return std::any_of(live_.begin(), live_.end(), [](const auto& folder) { return !folder->ancestorsWatched; });
}
