#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AutoBackupDirItem/CAutoBackupDirItem.h"
#include "Records/IBackupProcessor.h"
#include "Records/IExternDeviceCommands.h"
#include "Records/TrackNotice.h"
#include "Tool/Md5Calc.h"
#include "Transfer/CTaskInfoReleaser.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/msg/Messages.h"

class CAutoBackupTask;
class CFileSystemTracker_Local;
class COrvaneMgrBackupApp;
struct BackupDirRequest;
struct tagBackupDirNotify;
struct tagCreateCatalogRet;
namespace backup {
class FTLPool;
}

// The backup engine's driver. Its own thread takes the folder commands and the tracker's
// notices as thread messages (BackupMessages.h); three workers of its own run the start
// events (every scan), the scheduler (tasks to the pool, folders made in place) and the
// change collector (a scan of the tracked changes, at most one in 8 s). It owns the map of served
// folders, the start events, the tracked changes and the MD5 worker.
//
// A folder whose watch ended (deleted, moved or renamed away, an unmounted disk, a lost
// batch of changes) stays bound: once a folder is at its path again it is watched anew and
// read whole, as is a folder resumed after a pause; a watch that cannot stand (no inotify
// watch left) is tried again, with that reading, once in kRewatchMs.
//
// Locks, in this order: the folder map (folder items, which write the store inside it), then
// the start events or the served-folder set; the tracked changes are taken alone, the watch
// requests before the tracker's own locks only. No store transaction is ever open while the
// folder map is wanted.
class CautoBackupEventProcesser final : public IBackupProcessor {
 public:
  static constexpr plat::DWORD kCollectMs = 8000;
  static constexpr plat::DWORD kThrottleMs = 1000;
  static constexpr int kThrottleJobs = 6;
  static constexpr plat::DWORD kStopWaitMs = 10000;
  static constexpr std::uint64_t kRewatchMs = 60000;  // after a watch that could not stand

  // The objects outlive the processor; tracker may be null (nothing is watched).
  CautoBackupEventProcesser(COrvaneMgrBackupApp& app, CFileSystemTracker_Local* tracker, backup::FTLPool& pool,
                            plat::Clock& clock);
  ~CautoBackupEventProcesser() override;  // Stop(kStopWaitMs)
  CautoBackupEventProcesser(const CautoBackupEventProcesser&) = delete;
  CautoBackupEventProcesser& operator=(const CautoBackupEventProcesser&) = delete;

  // Starts the message thread and, with workers, the three workers, and hands the waiting
  // watch requests to the tracker; false when a thread could not start (those started are
  // stopped). Without workers only the folder commands are taken (start events wait).
  bool InitInstance(bool workers = true);
  // Ends the threads, each within ms of real time; false when one did not end. Final.
  bool Stop(plat::DWORD ms);
  // The message thread's serial, the address of the thread messages; 0 before it runs and
  // from the start of Stop on, whether or not its threads end within the bound.
  plat::DWORD ThreadSerial() const { return threadSerial_.load(); }
  // Where the device commands (1032 to 1034) go from now on; null drops them. The sink must
  // outlive the processor or be taken away first.
  void SetDeviceCommands(IExternDeviceCommands* sink) { deviceCommands_ = sink; }

  // Asks the tracker to watch path for this processor, or keeps the request until the
  // message thread runs. False when a running tracker refused it (the folder is then tried
  // again once it can be, see RewatchReturnedFolders). Any thread.
  bool InsertTrackInf(const std::wstring& path, int allowHidden, int subtree);
  // A bound folder served from now on (a copy of its row); one already served stays.
  bool AddDirItem(const tagBackupDirInfo& dir);
  // A folder bound: its row (TOKEN "0"), its watch and its item. 0, or -1 for an empty
  // text, a path that is no folder, a row that could not be written, or a watch the tracker
  // refused (the row is taken back).
  int BindBackupDir(const std::wstring& localPath, const std::wstring& remoteId, const std::wstring& parentId);
  // A folder unbound: its watch ended. 0, or -1 for an empty path.
  int UnBindBackupDir(const std::wstring& localPath);

  // IBackupProcessor.
  bool UpdateTaskProgress(const tagBackupTask& task) override;
  bool CommitBackupTask(const tagBackupTask& task) override;
  void ForgetRunTask(const std::wstring& backupDir, const std::wstring& key, const void* task) override;
  bool DeleteTaskInfo(tagTaskInfo*& info) override;
  CMd5Calc& Md5Calc() override { return md5_; }
  bool AddBackupTask(tagBackupTask task) override;
  bool AddFailBackupTask(const std::wstring& dir, const std::wstring& path, const std::wstring& error,
                         bool toItem) override;
  bool SetBackupDirState(const std::wstring& dir, int state) override;
  bool IsBackupDirRemoved(const std::wstring& dir) override;
  void SignalTaskEvent() override { taskEvent_.Set(); }
  bool AddBackupStartEvent(const AutoBackupStartEvent& event) override;
  // The tasks filed with folders since the start.
  int TasksAdded() const { return tasksAdded_.load(); }
  void SetDequeEvent() override { startEvent_.Set(); }

  // What a list shows of a served folder; false when it is not served.
  struct DirView {
    int state = 0;
    int filesTotal = 0;
    int filesDone = 0;
    std::size_t failures = 0;
    std::size_t waiting = 0;
    std::size_t running = 0;
  };
  bool ViewDir(const std::wstring& path, DirView& view);
  // No start event waits or runs, no tracked change waits, no task waits or runs.
  bool Idle();

  // The handlers of the thread messages (on the message thread).
  void OnTrackNotify(std::unique_ptr<TrackNotify> notice);
  void OnAddAutoBackupDir(std::unique_ptr<BackupDirRequest> request);
  void OnPauseAutoBackupDir(std::unique_ptr<std::wstring> path, bool all);
  void OnCancelAutoBackupDir(std::unique_ptr<std::wstring> path);
  void OnDeviceCommand(plat::UINT message, std::unique_ptr<std::wstring> sn);
  void OnResumeAutoBackupDir(std::unique_ptr<std::wstring> path, bool all);
  void OnChangeAutoBackupDir(std::unique_ptr<BackupDirRequest> request);
  bool PauseAutoBackupDir(const std::wstring& path);
  // The folder of a command on one folder (empty when none came), or for all of them the
  // bound folders whose stored state is state.
  std::vector<std::wstring> CommandFolders(const std::unique_ptr<std::wstring>& path, bool all, int state);
  bool ResumeAutoBackupDir(const std::wstring& path);

  // Tracked changes.
  bool AddTrackFile(const std::wstring& dir, const std::wstring& path);
  bool DealTrackTask(const tagBackupDirInfo& dir, tagBackupTask& task);
  // The changed paths of a folder, each folder before what lies in it; a path below a folder
  // read in the same batch is left to that folder's scan.
  void DealTrackPaths(const tagBackupDirInfo& dir, std::vector<std::wstring> paths);

 private:
  struct WatchRequest {
    std::wstring path;
    int allowHidden;
    int subtree;
  };

  // The threads.
  void MessageLoop(plat::StopSignal& stop);
  void Dispatch(const plat::MSG& msg);
  void AutoBackupEventHandleProc(plat::StopSignal& stop);
  void BackupTaskScheduleProc(plat::StopSignal& stop);
  void TrackFileCollectProc(plat::StopSignal& stop);
  bool AutoBackupEvent_wait_and_pop(AutoBackupStartEvent& event, plat::StopSignal& stop);
  bool BackupTask_wait_and_pop(std::unique_ptr<CAutoBackupTask>& task);
  bool HasRunnableTasks();
  void ExecuteDirTask(std::unique_ptr<CAutoBackupTask> task);
  void SubmitToPool(std::unique_ptr<CAutoBackupTask> task, plat::StopSignal& stop);
  std::unique_ptr<CAutoBackupTask> MakeTask(const tagBackupTask& record);
  void FailUnknownTask(const tagBackupTask& record);

  // The start-event handler's work.
  void HandleStartEvent(AutoBackupStartEvent& event);
  void HandleTrackedChanges(AutoBackupStartEvent& event, bool fullCloud);
  void SelectAutoBackupDir(const std::vector<std::wstring>& paths, std::vector<tagBackupDirInfo>& dirs, bool all);
  void SelectAutoBackupDir(std::map<std::wstring, tagBackupDirInfo>& dirs, AutoBackupStartEvent& event);

  // Watches.
  // False when the tracker refused the watch (the folder is marked unwatched).
  bool WatchFolder(const std::wstring& path, int allowHidden, int subtree);
  void MarkUnwatched(const std::wstring& path);
  void ForgetUnwatched(const std::wstring& path);
  void RewatchReturnedFolders();

  // Commands.
  int CreateCloudFolder(const std::wstring& path, const std::wstring& parentId, tagCreateCatalogRet& ret);
  // A folder's notice with its path and name filled in.
  static std::unique_ptr<tagBackupDirNotify> DirNotice(const std::wstring& path);
  void PostNotice(plat::UINT message, int code, const std::wstring& path, int showState, int percent);
  CAutoBackupDirItem* FindItem(const std::wstring& path);  // under dirLock_
  void SetServed(const std::wstring& path, bool served);

  COrvaneMgrBackupApp& app_;
  CFileSystemTracker_Local* tracker_;
  backup::FTLPool& pool_;
  plat::Clock& clock_;
  CMd5Calc md5_;
  CTaskInfoReleaser releaser_;

  std::mutex startLock_;
  std::deque<AutoBackupStartEvent> startEvents_;
  bool handling_ = false;  // under startLock_: the handler works on an event
  plat::Event startEvent_{plat::Event::Mode::Auto};

  std::mutex dirLock_;
  std::map<std::wstring, std::unique_ptr<CAutoBackupDirItem>> dirs_;
  int runningTasks_ = 0;  // under dirLock_: taken by the scheduler and not yet committed
  plat::Event taskEvent_{plat::Event::Mode::Auto};

  std::mutex servedLock_;
  std::set<std::wstring> served_;

  std::mutex trackLock_;
  std::map<std::wstring, std::vector<std::wstring>> trackFiles_;
  plat::Event trackEvent_{plat::Event::Mode::Auto};  // set after a notice's changes

  std::mutex watchLock_;
  std::vector<WatchRequest> pendingWatches_;         // before the message thread runs
  std::map<std::wstring, std::uint64_t> unwatched_;  // bound folder -> earliest next try

  std::map<std::wstring, std::wstring> failTasks_;  // the start-event thread only

  std::atomic<int> tasksAdded_{0};
  std::atomic<plat::DWORD> threadSerial_{0};
  std::atomic<IExternDeviceCommands*> deviceCommands_{nullptr};
  std::atomic<bool> started_{false};
  bool stopped_ = false;
  plat::Thread messageThread_{"BackupEvents"};
  plat::Thread handlerThread_{"BackupStart"};
  plat::Thread schedulerThread_{"BackupSchedule"};
  plat::Thread collectorThread_{"BackupCollect"};
};
