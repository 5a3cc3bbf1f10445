/*
 * Lets a single thread do the watching for all registered folders. Public calls change folders_
 * under foldersLock_, queue an add or remove request and write to the eventfd; Loop then wakes,
 * serves the requests, reads the events of both inotify descriptors and runs what is due. live_
 * and the watches belong to that thread, so Stop clears them only after it has joined. A folder
 * whose watch is ended leaves folders_ at once, but its watches go only when the thread serves the
 * request.
 */
#include "FileSystemTracker/CFileSystemTracker_Local.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "FileSystemTracker/TrackPaths.h"
#include "Log/Log.h"
#include "plat/Text.h"

CFileSystemTracker_Local* CFileSystemTracker_Local::GetInstance() {
  static CFileSystemTracker_Local tracker(plat::SystemClock());
  return tracker.Running() ? &tracker : nullptr;
}

CFileSystemTracker_Local::CFileSystemTracker_Local(plat::Clock& clock) : clock_(clock) {
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ancestors_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // ancestors_ may be missing: poll ignores a negative descriptor, and folders whose ancestors
  // cannot be watched are checked on the period instead.
  if (inotify_ < 0 || wake_ < 0) return;
  running_ = thread_.Start([this](plat::StopSignal& stop) { Loop(stop); });
}

CFileSystemTracker_Local::~CFileSystemTracker_Local() {
  Stop(kStopWaitMs);
  if (inotify_ >= 0) close(inotify_);
  if (ancestors_ >= 0) close(ancestors_);
  if (wake_ >= 0) close(wake_);
}

bool CFileSystemTracker_Local::Stop(plat::DWORD ms) {
  // Set before the thread is asked to end, so that new registrations are refused from here on. The
  // wake is needed because poll may be waiting without a time-out.
  stopping_ = true;
  thread_.RequestStop();
  Wake();
  const bool ended = thread_.Join(ms);
  if (ended) {
    for (const auto& folder : live_) {
      DropAllWatches(*folder);
      if (folder->rootFd >= 0) close(folder->rootFd);
      folder->rootFd = -1;
    }
    live_.clear();
  }
  return ended;
}

void CFileSystemTracker_Local::Wake() {
  if (wake_ < 0) return;
  const std::uint64_t one = 1;
  // The result can be ignored: the write would block only with the counter at its maximum, and
  // then the descriptor is readable and the thread wakes anyway.
  [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

int CFileSystemTracker_Local::InitalizeTrackerFor(plat::DWORD threadSerial, const std::wstring& path,
                                                  TrackFilterFunc filter, int allowHidden, int subtree) {
  const std::wstring folderPath = NormalizeTrackPath(path);
  if (folderPath.empty() || !running_ || stopping_) return 0;
  {
    std::lock_guard<std::mutex> hold(foldersLock_);
    auto it = folders_.find(folderPath);
    if (it != folders_.end()) {
      ++it->second->ref;
      return 1;
    }
  }
  // The disk is looked at without foldersLock_, so a slow file system does not hold up the other
  // callers.
  struct stat info {};
  const bool folder = lstat(plat::ToUtf8(folderPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (!folder || (allowHidden == 0 && IsHiddenName(folderPath))) {
    MGR_LOG(CLog::kInfo, L"CFileSystemTracker_Local::InitalizeTrackerFor",
            L"Get Attributes failed,directory [%s] is hidden or non-existent!", folderPath);
    return 0;
  }
  auto record = std::make_shared<TrackedFolder>();
  record->path = folderPath;
  record->threadSerial = threadSerial;
  record->message = kNoticeMessage;
  record->allowHidden = allowHidden != 0;
  record->subtree = subtree != 0;
  record->filter = filter;
  {
    std::lock_guard<std::mutex> hold(foldersLock_);
    auto [it, inserted] = folders_.emplace(folderPath, record);
    // Another thread may have registered the same path while the lock was free; its record stays
    // and this call only adds a registration.
    if (!inserted) {
      ++it->second->ref;
      return 1;
    }
    // Queued while foldersLock_ is still held, so a removal of this folder by another thread
    // cannot get into the queue ahead of its add.
    Queue(Op::kAdd, record);
  }
  Wake();
  return 1;
}

int CFileSystemTracker_Local::DeleteTrackDirectory(const std::wstring& path) { return EndWatch(path, true); }

int CFileSystemTracker_Local::InternalDeleteTrackDirectory(const std::wstring& path) { return EndWatch(path, false); }

int CFileSystemTracker_Local::EndWatch(const std::wstring& path, bool lastRegistrationOnly) {
  const std::wstring folderPath = NormalizeTrackPath(path);
  {
    std::lock_guard<std::mutex> hold(foldersLock_);
    auto it = folders_.find(folderPath);
    // With two registrations the first DeleteTrackDirectory takes ref to 1 and returns, the second
    // takes it to 0 and goes on. InternalDeleteTrackDirectory skips the count altogether.
    if (it == folders_.end() || (lastRegistrationOnly && --it->second->ref > 0)) return 1;
    it->second->stop = true;
    Queue(Op::kRemove, it->second);
    folders_.erase(it);
  }
  Wake();
  return 1;
}

bool CFileSystemTracker_Local::IsTracking(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(foldersLock_);
  auto it = folders_.find(NormalizeTrackPath(path));
  return it != folders_.end() && it->second->added && !it->second->stop;
}

void CFileSystemTracker_Local::Queue(Op op, const std::shared_ptr<TrackedFolder>& folder) {
  std::lock_guard<std::mutex> hold(requestsLock_);
  requests_.push_back({op, folder});
}

void CFileSystemTracker_Local::Loop(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    pollfd fds[3] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}, {ancestors_, POLLIN, 0}};
    poll(fds, 3, NextTimeoutMs());
    if (fds[1].revents != 0) {
      std::uint64_t count = 0;
      // Reading resets the eventfd's counter; left unread it would make each following poll return
      // at once.
      [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
    }
    if (stop.Requested()) break;
    // Requests come before events, so a folder whose removal is already queued loses its watches
    // before the events are handled.
    ServeRequests();
    if (fds[0].revents != 0) ReadEvents();
    if (fds[2].revents != 0) ReadAncestorEvents();
    RunDue();
  }
}

// Until the earliest armed flush or folder check; no time-out while nothing is armed.
int CFileSystemTracker_Local::NextTimeoutMs() {
  std::uint64_t due = checkDue_;
  for (const auto& folder : live_) {
    // A flushDue of 0 means no flush is armed and must not be taken for the earliest time.
    if (folder->flushDue != 0 && (due == 0 || folder->flushDue < due)) due = folder->flushDue;
  }
  if (due == 0) return -1;
  const std::uint64_t now = clock_.TickCount64();
  // Due at 5000 with the clock at 3500 gives 1500 ms. Longer waits are cut to 60000, which keeps
  // the value within an int; the loop then simply computes the rest anew.
  return due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, 60000));
}

void CFileSystemTracker_Local::ServeRequests() {
  for (;;) {
    Request request;
    {
      // The lock covers only the take, so callers can queue more while Add reads a large tree.
      std::lock_guard<std::mutex> hold(requestsLock_);
      if (requests_.empty()) return;
      request = std::move(requests_.front());
      requests_.pop_front();
    }
    if (request.op == Op::kAdd) {
      Add(request.folder);
    } else {
      Remove(request.folder);
    }
  }
}

void CFileSystemTracker_Local::Add(const std::shared_ptr<TrackedFolder>& folder) {
  constexpr const wchar_t* kFunction = L"CFileSystemTracker_Local::InitalizeTrackerFor";
  // The watch was ended before its add was served. The record never enters live_, so the Remove
  // that follows finds nothing to undo.
  if (folder->stop) return;
  folder->rootFd = open(plat::ToUtf8(folder->path).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder->rootFd < 0) {
    MGR_LOG(CLog::kError, kFunction, L"Add track to directory [%s] fail due to any undefined reason!", folder->path);
    return UnableTrackFolder(folder, TNR_OPEN_FAILED);
  }
  folder->classifier = std::make_unique<CTrackClassifier>(folder->path, folder->allowHidden);
  live_.push_back(folder);
  const int watched = WatchFolderTree(folder);
  if (watched == ENOSPC || watched == ENOMEM) {
    MGR_LOG(CLog::kError, kFunction, L"Add track to directory [%s] fail due to create I/O port failed!", folder->path);
    return UnableTrackFolder(folder, TNR_NO_MEMORY);
  }
  if (watched != 0) {
    MGR_LOG(CLog::kError, kFunction, L"Track directory [%s] fail due to create snapshot failed!", folder->path);
    return UnableTrackFolder(folder, TNR_SNAPSHOT_FAILED);
  }
  // The snapshot is to hold what lies in the folder, not the folder itself.
  folder->classifier->Snapshot().erase(folder->path);
  WatchAncestors(*folder);
  folder->added = true;
  // The periodic check is armed only for a folder with an unwatched ancestor, and a time already
  // set is kept.
  if (checkDue_ == 0 && !folder->ancestorsWatched) checkDue_ = clock_.TickCount64() + kCheckPeriodMs;
}

void CFileSystemTracker_Local::Remove(const std::shared_ptr<TrackedFolder>& folder) {
  folder->stop = true;
  auto it = std::find(live_.begin(), live_.end(), folder);
  if (it == live_.end()) return;
  MGR_LOG(CLog::kInfo, L"CFileSystemTracker_Local::TrackerAsyncMonitorThreadPool", L"卸载监视目录: %s", folder->path);
  live_.erase(it);
  DropAllWatches(*folder);
  UnwatchAncestors(*folder);
  if (folder->rootFd >= 0) close(folder->rootFd);
  folder->rootFd = -1;
  // A pending half of a move would keep the removed record alive and could still be paired with a
  // later event.
  if (movedFrom_.folder == folder) movedFrom_ = {};
  if (!AnyUncovered()) checkDue_ = 0;
}

int TRACKER_InsertTrackDirectory(CFileSystemTracker_Local* tracker, plat::DWORD threadSerial, const std::wstring& path,
                                 TrackFilterFunc filter, int allowHidden, int subtree) {
  if (tracker == nullptr || threadSerial == 0) return 0;
  return tracker->InitalizeTrackerFor(threadSerial, path, filter, allowHidden, subtree);
}

int TRACKER_DeleteTrackDirectory(CFileSystemTracker_Local* tracker, const std::wstring& path) {
  return tracker == nullptr ? 0 : tracker->DeleteTrackDirectory(path);
}
