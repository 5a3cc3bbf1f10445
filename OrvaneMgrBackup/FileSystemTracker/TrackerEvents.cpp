// The tracker's inotify events: each turned into the raw event of the change classification
// of every watched folder that reaches the folder it happened in.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "FileSystemTracker/TrackPaths.h"
#include "Log/Log.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr std::uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// ENOSPC means the user's limit of inotify watches is reached, ENOMEM that the kernel has no
// memory for another. Other errors, such as a folder that is already gone, do not end the
// tracking.
bool WatchesRanOut(int error) { return error == ENOSPC || error == ENOMEM; }

}  // namespace

// Gives strictly rising stamps in microseconds, even within one clock tick: two events at 5000 ms
// get 5000000 and 5000001, so their order is kept.
std::int64_t CFileSystemTracker_Local::NextTick() {
  lastTick_ = std::max<std::int64_t>(lastTick_ + 1, static_cast<std::int64_t>(clock_.TickCount64()) * 1000);
  return lastTick_;
}

// Each change moves the flush back by kFlushDelayMs. The busy mark makes Flush wait once more for
// quiet before it takes the list.
void CFileSystemTracker_Local::Touched(TrackedFolder& folder) {
  folder.busy = true;
  folder.flushDue = clock_.TickCount64() + kFlushDelayMs;
}

void CFileSystemTracker_Local::ReadEvents() {
  alignas(inotify_event) char buffer[kReadBuffer];
  for (;;) {
    const ssize_t length = read(inotify_, buffer, sizeof buffer);
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      Dispatch(*event);
      // A record is the header plus len bytes of padded name, so the next one starts after both.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  // Done only once the queue is drained, because the second half of a move may sit in a later
  // read.
  SettleMovedFrom();
  for (const auto& folder : live_) {
    // With nothing pending in the classifier there is nothing to flush, so the timer is taken off.
    if (folder->flushDue != 0 && !folder->classifier->HasPending()) folder->flushDue = 0;
  }
}

void CFileSystemTracker_Local::Dispatch(const inotify_event& event) {
  if ((event.mask & IN_Q_OVERFLOW) != 0) return OnOverflow();
  auto it = owners_.find(event.wd);
  // Events still queued for a watch that ForgetWatch removed end here.
  if (it == owners_.end()) return;
  const std::vector<WatchOwner> owners = it->second;  // a handler may change the table
  const std::wstring name = event.len > 0 ? plat::FromUtf8(event.name) : std::wstring();
  for (const WatchOwner& owner : owners) {
    // An earlier owner's handler may have stopped this folder; the copied list still names it.
    if (owner.folder->stop || !owner.folder->added) continue;
    if ((event.mask & kSelfEvents) != 0) {
      // Only the registered folder itself is checked. A subfolder's own delete or move is also
      // reported by the watch on its parent, under its name.
      if (owner.dir == owner.folder->path) CheckFolder(owner.folder);
      continue;
    }
    // An event without a name concerns the watched folder itself, not an entry in it.
    if (name.empty()) continue;
    OnFolderEvent(owner.folder, event, JoinTrackPath(owner.dir, name));
  }
  // The kernel has already ended this watch, so only the table entry goes and no inotify_rm_watch
  // is needed.
  if ((event.mask & IN_IGNORED) != 0) owners_.erase(event.wd);
}

void CFileSystemTracker_Local::OnFolderEvent(const std::shared_ptr<TrackedFolder>& folder, const inotify_event& event,
                                             const std::wstring& path) {
  CTrackClassifier& classifier = *folder->classifier;
  const bool isDir = (event.mask & IN_ISDIR) != 0;
  if ((event.mask & IN_MOVED_FROM) != 0) {
    // Only one first half is held at a time, so an older one is settled as a removal before this
    // one takes its place.
    SettleMovedFrom();
    movedFrom_ = {event.cookie, folder, path, isDir};
    return;
  }
  // Handled before the SettleMovedFrom below, which would turn the waiting half into a removal and
  // lose the rename.
  if ((event.mask & IN_MOVED_TO) != 0) return OnMovedTo(folder, event, path);
  if ((event.mask & IN_CLOSE_WRITE) != 0) {
    // A file closed after writing: what a flush held back may go now.
    if (classifier.HasPending() && folder->flushDue == 0) folder->flushDue = clock_.TickCount64();
    return;
  }
  SettleMovedFrom();
  Touched(*folder);
  if ((event.mask & IN_CREATE) != 0) {
    // The new folder may already have contents, so its tree is watched and read at once. Only
    // running out of watches ends the tracking.
    if (isDir && folder->subtree && WatchesRanOut(WatchNewTree(folder, path))) {
      return UnableTrackFolder(folder, TNR_NO_MEMORY);
    }
    classifier.Added(path, NextTick());
  } else if ((event.mask & IN_DELETE) != 0) {
    if (isDir) DropWatchesUnder(*folder, path);
    classifier.Removed(path, isDir, NextTick());
  } else if ((event.mask & (IN_MODIFY | IN_ATTRIB)) != 0) {
    classifier.Modified(path, NextTick());
  }
}

void CFileSystemTracker_Local::OnMovedTo(const std::shared_ptr<TrackedFolder>& folder, const inotify_event& event,
                                         const std::wstring& path) {
  const bool isDir = (event.mask & IN_ISDIR) != 0;
  Touched(*folder);
  if (movedFrom_.folder == folder && movedFrom_.cookie == event.cookie) {
    // The inotify watches follow the folder through a rename, so only the paths kept for them
    // change.
    if (isDir) RenameWatchesUnder(*folder, movedFrom_.path, path);
    folder->classifier->Renamed(movedFrom_.path, path, NextTick());
    movedFrom_ = {};
    return;
  }
  if (movedFrom_.folder && movedFrom_.cookie == event.cookie) SettleMovedFrom();  // from another watched folder
  // A folder moved in brings its contents without a create event for each, so they are read here.
  if (isDir && folder->subtree && WatchesRanOut(WatchNewTree(folder, path))) {
    return UnableTrackFolder(folder, TNR_NO_MEMORY);
  }
  folder->classifier->Added(path, NextTick());
}

// A move whose other half did not come: the item left the watched folder.
void CFileSystemTracker_Local::SettleMovedFrom() {
  if (!movedFrom_.folder) return;
  // The half is taken out and the member cleared before the handlers run, so it is settled once.
  // With none held the call does nothing.
  PendingFrom from = std::move(movedFrom_);
  movedFrom_ = {};
  if (from.folder->stop) return;
  Touched(*from.folder);
  // The watches would otherwise follow the folder to its new place and report events there under
  // the old path.
  if (from.isDir) DropWatchesUnder(*from.folder, from.path);
  from.folder->classifier->Removed(from.path, from.isDir, NextTick());
}

// The kernel dropped events: every watch ends with a notice, so that its owner registers the
// folder again and reads it anew.
void CFileSystemTracker_Local::OnOverflow() {
  MGR_LOG(CLog::kError, L"CFileSystemTracker_Local::TrackerAsyncMonitorThreadPool",
          L"GetQueuedCompletionStatus failed for other reason");
  movedFrom_ = {};
  // A copy, because UnableTrackFolder removes each folder while the loop runs.
  const std::vector<std::shared_ptr<TrackedFolder>> folders = live_;
  for (const auto& folder : folders) UnableTrackFolder(folder, TNR_READ_FAILED);
}
