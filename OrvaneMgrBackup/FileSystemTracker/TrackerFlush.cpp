// The tracker's flushes, the check of the watched folders' places and its notices.
#include <limits.h>
#include <unistd.h>

#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "FileSystemTracker/TrackPaths.h"
#include "Log/Log.h"
#include "Transfer/LocalFileProbe.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"

namespace {

// A file another program is still writing, too big to be taken before it is closed.
bool StillBeingWritten(const std::wstring& path, const TrackAttr& attr) {
  return attr.valid && !attr.dir && attr.size >= CFileSystemTracker_Local::kBigFileSize &&
         ProbeLocalFile(path) == LOCAL_FILE_IN_USE;
}

// Where the folder of an O_PATH descriptor is now; empty when unknown, the path with
// " (deleted)" after it when the folder is gone.
std::wstring PathOfDescriptor(int fd) {
  char link[PATH_MAX + 32];
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(proc.c_str(), link, sizeof link - 1);
  if (length <= 0) return {};
  return plat::FromUtf8(std::string(link, static_cast<std::size_t>(length)));
}

}  // namespace

void CFileSystemTracker_Local::RunDue() {
  const std::uint64_t now = clock_.TickCount64();
  const std::vector<std::shared_ptr<TrackedFolder>> folders = live_;
  for (const auto& folder : folders) {
    if (folder->flushDue != 0 && folder->flushDue <= now && !folder->stop) Flush(*folder);
  }
  if (checkDue_ != 0 && checkDue_ <= now) {
    CheckFolders();
    checkDue_ = AnyUncovered() ? clock_.TickCount64() + kCheckPeriodMs : 0;
  }
}

// The quiet wait first: a batch since the last look puts the flush a second further.
void CFileSystemTracker_Local::Flush(TrackedFolder& folder) {
  if (folder.busy) {
    folder.busy = false;
    folder.flushDue = clock_.TickCount64() + kQuietMs;
    return;
  }
  CTrackClassifier& classifier = *folder.classifier;
  TrackChangeList list = classifier.Flush(StillBeingWritten, folder.filter);
  // What is held back is looked at again until its writer lets go.
  folder.flushDue = classifier.HasPending() ? clock_.TickCount64() + kFlushDelayMs : 0;
  if (!list.empty()) Notify(folder, TNR_CHANGES, std::move(list));
}

void CFileSystemTracker_Local::CheckFolders() {
  const std::vector<std::shared_ptr<TrackedFolder>> folders = live_;
  for (const auto& folder : folders) {
    if (!folder->stop) CheckFolder(folder);
  }
}

// The folder's place now against its registered path: gone, moved or renamed away ends the
// watch with its notice; a folder that became hidden ends it too unless hidden ones are
// watched.
void CFileSystemTracker_Local::CheckFolder(const std::shared_ptr<TrackedFolder>& folder) {
  const std::wstring now = PathOfDescriptor(folder->rootFd);
  if (now.empty()) {
    MGR_LOG(CLog::kError, L"CFileSystemTracker_Local::CheckTrackFolderCallBack",
            L"获取当前路径失败，可能由于文件系统不支持操作");
    return;
  }
  if (now.ends_with(L" (deleted)")) return UnableTrackFolder(folder, TNR_DELETED);
  if (now == folder->path) {
    if (!folder->allowHidden && IsHiddenName(now)) UnableTrackFolder(folder, TNR_HIDDEN);
    return;
  }
  TrackChangeRecord record;
  record.Type = DCHG_RNAME;
  record.Parent = ParentOf(now);
  record.OldName = NameOf(folder->path);
  record.NewName = NameOf(now);
  const int reason = ParentOf(now) == ParentOf(folder->path) ? TNR_RENAMED : TNR_MOVED;
  UnableTrackFolder(folder, reason, TrackChangeList{record});
}

void CFileSystemTracker_Local::Notify(const TrackedFolder& folder, int reason, TrackChangeList list) {
  auto notice = std::make_unique<TrackNotify>();
  notice->path = folder.path;
  notice->reason = reason;
  notice->list = std::move(list);
  plat::PostOwnedThreadMessage(folder.threadSerial, folder.message, std::move(notice));
}

// The watch ends: the owner is told, then the folder is removed (a later registration of the
// path makes a new watch).
void CFileSystemTracker_Local::UnableTrackFolder(const std::shared_ptr<TrackedFolder>& folder, int reason,
                                                 TrackChangeList list) {
  folder->stop = true;
  Notify(*folder, reason, std::move(list));
  {
    std::lock_guard<std::mutex> hold(foldersLock_);
    auto it = folders_.find(folder->path);
    if (it != folders_.end() && it->second == folder) folders_.erase(it);
  }
  Remove(folder);
}
