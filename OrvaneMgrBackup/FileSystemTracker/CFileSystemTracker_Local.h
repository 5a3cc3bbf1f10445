#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FileSystemTracker/TrackedFolder.h"
#include "Records/TrackNotice.h"
#include "plat/Clock.h"
#include "plat/Thread.h"

struct inotify_event;

// The file-system tracker: watches registered folders with one inotify descriptor and one
// thread and posts what changed in them to the registering thread as message 1026 with a
// TrackNotify record (plat::PostOwnedThreadMessage): debounced, classified and filtered
// batches (TNR_CHANGES), or the end of a watch (the other reasons), after which the folder is
// no longer watched and must be registered again to be watched.
//
// Watches cover a folder's whole tree; folders that appear are watched and read at once.
// Links are never followed. A folder moved or renamed away, deleted, or unmounted ends its
// watch (TNR_MOVED, TNR_RENAMED, TNR_DELETED); so do a full kernel queue (TNR_READ_FAILED: the
// changes since are lost) and a lack of inotify watches (TNR_NO_MEMORY).
//
// Threads: the public operations from any thread; the tracker's thread does the watching,
// the flushes (2 s after the last batch, then once a whole second passed without one) and the
// checks of the folders' places: at once when a folder or one of its ancestors moved or went
// (the ancestors have watches of their own), and each 2 s while some folder has an ancestor
// that cannot be watched. Without folders, batches or such a folder the thread waits without
// a time-out. Lock order: the folder map's lock, then the request queue's; neither is held
// while a filter runs or a notice is posted.
class CFileSystemTracker_Local {
 public:
  static constexpr plat::UINT kNoticeMessage = 1026;
  static constexpr plat::DWORD kFlushDelayMs = 2000;
  static constexpr plat::DWORD kQuietMs = 1000;
  static constexpr plat::DWORD kCheckPeriodMs = 2000;
  static constexpr plat::DWORD kStopWaitMs = 5000;
  // A new file this big that another program writes stays pending until it is closed.
  static constexpr std::int64_t kBigFileSize = 367001600;

  // The process's tracker on the real clock, made on the first call; null when it could not
  // start.
  static CFileSystemTracker_Local* GetInstance();

  // A tracker of its own (tests); Running() tells whether its thread started.
  explicit CFileSystemTracker_Local(plat::Clock& clock);
  ~CFileSystemTracker_Local();  // Stop(kStopWaitMs)
  CFileSystemTracker_Local(const CFileSystemTracker_Local&) = delete;
  CFileSystemTracker_Local& operator=(const CFileSystemTracker_Local&) = delete;

  bool Running() const { return running_; }

  // Registers a folder: 1 when it was registered already (one more registration) or its
  // watch was queued; 0 for an empty path, a path that is no folder, a hidden folder without
  // allowHidden, or a stopped tracker. Failures of the watch itself arrive as notices.
  int InitalizeTrackerFor(plat::DWORD threadSerial, const std::wstring& path, TrackFilterFunc filter, int allowHidden,
                          int subtree);
  // Drops one registration; the last one ends the watch. 1 (also for a path not registered).
  int DeleteTrackDirectory(const std::wstring& path);
  // Ends the watch whatever its registrations. 1.
  int InternalDeleteTrackDirectory(const std::wstring& path);
  // Whether the folder's watch stands: registered, set up by the tracker's thread, not ended.
  bool IsTracking(const std::wstring& path);
  // Ends the tracker's thread within ms of real time and every watch; final.
  bool Stop(plat::DWORD ms);

 private:
  enum class Op { kAdd, kRemove };
  struct Request {
    Op op;
    std::shared_ptr<TrackedFolder> folder;
  };
  struct WatchOwner {
    std::shared_ptr<TrackedFolder> folder;
    std::wstring dir;
  };
  struct PendingFrom {  // an IN_MOVED_FROM waiting for its IN_MOVED_TO
    std::uint32_t cookie = 0;
    std::shared_ptr<TrackedFolder> folder;
    std::wstring path;
    bool isDir = false;
  };

  // The thread.
  void Loop(plat::StopSignal& stop);
  int NextTimeoutMs();
  void Wake();
  void ServeRequests();
  void Add(const std::shared_ptr<TrackedFolder>& folder);
  void Remove(const std::shared_ptr<TrackedFolder>& folder);
  void Queue(Op op, const std::shared_ptr<TrackedFolder>& folder);
  // Ends path's watch; with lastRegistrationOnly, only once its last registration goes. 1.
  int EndWatch(const std::wstring& path, bool lastRegistrationOnly);

  // Watches (TrackerWatches.cpp).
  // 0 or the errno of inotify_add_watch.
  int WatchDir(const std::shared_ptr<TrackedFolder>& folder, const std::wstring& dir);
  // The registered folder's tree watched and read into its snapshot (a whole drive by a
  // parallel scan); 0, or ENOSPC/ENOMEM when watches ran out, or another errno of the folder.
  int WatchFolderTree(const std::shared_ptr<TrackedFolder>& folder);
  // A folder that appeared: each sub-folder watched before it is read, so that nothing made
  // in it is missed.
  int WatchNewTree(const std::shared_ptr<TrackedFolder>& folder, const std::wstring& dir);
  void DropWatchesUnder(const TrackedFolder& folder, const std::wstring& dir);
  void RenameWatchesUnder(const TrackedFolder& folder, const std::wstring& from, const std::wstring& to);
  void DropAllWatches(const TrackedFolder& folder);
  void ForgetWatch(int wd);

  // Events (TrackerEvents.cpp).
  void ReadEvents();
  void Dispatch(const inotify_event& event);
  void OnFolderEvent(const std::shared_ptr<TrackedFolder>& folder, const inotify_event& event,
                     const std::wstring& path);
  void OnMovedTo(const std::shared_ptr<TrackedFolder>& folder, const inotify_event& event, const std::wstring& path);
  void SettleMovedFrom();
  void OnOverflow();
  void Touched(TrackedFolder& folder);
  std::int64_t NextTick();

  // The ancestors' watches (TrackerAncestors.cpp).
  struct AncestorWatch {
    int wd = -1;
    int users = 0;        // folders below it
    bool parent = false;  // the parent of one: folders deleted in it are heard of too
  };
  void WatchAncestors(TrackedFolder& folder);
  void UnwatchAncestors(TrackedFolder& folder);
  void DropAncestorWatch(std::map<std::wstring, AncestorWatch>::iterator at);
  void ReadAncestorEvents();
  void ForgetAncestor(int wd);
  // Some folder is checked on the period: an ancestor of it is not watched.
  bool AnyUncovered() const;

  // Flushes, the check and the notices (TrackerFlush.cpp).
  void RunDue();
  void Flush(TrackedFolder& folder);
  void CheckFolders();
  void CheckFolder(const std::shared_ptr<TrackedFolder>& folder);
  void Notify(const TrackedFolder& folder, int reason, TrackChangeList list = {});
  void UnableTrackFolder(const std::shared_ptr<TrackedFolder>& folder, int reason, TrackChangeList list = {});

  plat::Clock& clock_;
  int inotify_ = -1;
  int wake_ = -1;       // eventfd
  int ancestors_ = -1;  // inotify of the folders' ancestors
  bool running_ = false;
  std::atomic<bool> stopping_{false};

  std::mutex foldersLock_;
  std::map<std::wstring, std::shared_ptr<TrackedFolder>> folders_;  // under foldersLock_
  std::mutex requestsLock_;
  std::deque<Request> requests_;  // under requestsLock_

  // The tracker's thread only.
  std::vector<std::shared_ptr<TrackedFolder>> live_;  // added and not removed
  std::map<int, std::vector<WatchOwner>> owners_;     // watch descriptor -> folders watching it
  PendingFrom movedFrom_;
  std::int64_t lastTick_ = 0;
  std::uint64_t checkDue_ = 0;
  std::map<std::wstring, AncestorWatch> ancestorWatches_;  // by path
  plat::Thread thread_{"BackupTracker"};  // last: ends before the rest goes
};

// The plug-in's entry points over its tracker: 0 without a tracker (and for a thread id of
// 0); otherwise InitalizeTrackerFor and DeleteTrackDirectory.
int TRACKER_InsertTrackDirectory(CFileSystemTracker_Local* tracker, plat::DWORD threadSerial, const std::wstring& path,
                                 TrackFilterFunc filter, int allowHidden, int subtree);
int TRACKER_DeleteTrackDirectory(CFileSystemTracker_Local* tracker, const std::wstring& path);
