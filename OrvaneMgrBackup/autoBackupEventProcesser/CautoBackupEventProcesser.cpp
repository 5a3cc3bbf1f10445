/*
 * Runs the threads of the automatic backup and passes work between them. Records posted to the
 * message thread are adopted by Dispatch and handed to their handlers. Scans are asked for as
 * start events: AddBackupStartEvent queues one, SetDequeEvent wakes the handler thread, and the
 * collector thread adds events for tracked changes and for folders that came back. Watches that
 * the tracker refuses are kept in a retry list that the collector works through. InitInstance must
 * run once before any of this moves, and Stop ends it for good.
 */
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "Database/Backup/CBackupDB.h"
#include "FTLPool/FTLPool.h"
#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "Log/Log.h"
#include "Records/BackupDirRequest.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "Services/BackupRows.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "TrackFilter/TrackFilter.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"

namespace {

// stat follows links, so a link to a folder counts as a folder; any stat error counts as none.
bool IsFolder(const std::wstring& path) {
  struct stat info {};
  return stat(plat::ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// 0 for a folder, else why path is none (the system's error number).
int FolderError(const std::wstring& path) {
  struct stat info {};
  if (stat(plat::ToUtf8(path).c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

CautoBackupEventProcesser::CautoBackupEventProcesser(COrvaneMgrBackupApp& app, CFileSystemTracker_Local* tracker,
                                                     backup::FTLPool& pool, plat::Clock& clock)
    : app_(app),
      tracker_(tracker),
      pool_(pool),
      clock_(clock),
      md5_(clock),
      releaser_(clock, L"CautoBackupEventProcesser::DeleteTaskInfo", L"创建DeleteTaskInfo处理线程失败！") {}

CautoBackupEventProcesser::~CautoBackupEventProcesser() { Stop(kStopWaitMs); }

bool CautoBackupEventProcesser::InitInstance(bool workers) {
  if (started_) return false;
  // Set before any thread starts, so there is one attempt only: a second call gives false, also
  // after a failed start.
  started_ = true;
  plat::Event ready{plat::Event::Mode::Manual};
  if (!messageThread_.Start([this, &ready](plat::StopSignal& stop) {
        plat::MSG msg;
        // The queue comes before the serial, and the serial before ready: once InitInstance goes
        // on, the serial can be posted to and given to the tracker.
        plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_NOREMOVE);  // the thread's queue
        threadSerial_ = plat::GetCurrentThreadSerial();
        ready.Set();
        MessageLoop(stop);
        threadSerial_ = 0;  // nothing posted from now on is served
      })) {
    MGR_LOG(CLog::kError, L"CautoBackupEventProcesser::InitInstance", L"创建自动备份启动事件处理线程失败！");
    return false;
  }
  // ready lives on this stack and the thread holds a reference to it, so InitInstance must not
  // return before it is set.
  ready.Wait(plat::INFINITE);
  if (!workers) return true;
  const struct {
    plat::Thread& thread;
    void (CautoBackupEventProcesser::*body)(plat::StopSignal&);
    const wchar_t* failure;
  } threads[] = {
      {handlerThread_, &CautoBackupEventProcesser::AutoBackupEventHandleProc, L"创建自动备份启动事件处理线程失败！"},
      {schedulerThread_, &CautoBackupEventProcesser::BackupTaskScheduleProc, L"创建自动备份任务调度线程失败！"},
      {collectorThread_, &CautoBackupEventProcesser::TrackFileCollectProc, L"创建监控触发自动备份管理线程失败！"},
  };
  for (const auto& worker : threads) {
    // The member pointer is copied into the lambda because the threads array ends with this call
    // while the worker runs on.
    if (!worker.thread.Start([this, body = worker.body](plat::StopSignal& stop) { (this->*body)(stop); })) {
      MGR_LOG(CLog::kError, L"CautoBackupEventProcesser::InitInstance", L"%s", worker.failure);
      Stop(kStopWaitMs);
      return false;
    }
  }
  std::vector<WatchRequest> waiting;
  {
    // The list is swapped out and worked through without the lock: WatchFolder takes watchLock_
    // again through MarkUnwatched when the tracker refuses, which would deadlock here.
    std::lock_guard<std::mutex> hold(watchLock_);
    waiting.swap(pendingWatches_);
  }
  // The newest request goes first: A, B, C are handed over as C, B, A. A refusal does not fail the
  // start, since the folder is then in the retry list.
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) WatchFolder(it->path, it->allowHidden, it->subtree);
  return true;
}

bool CautoBackupEventProcesser::Stop(plat::DWORD ms) {
  if (stopped_ || !started_) return true;
  stopped_ = true;
  // The address goes first, so that nobody takes the processor for a running one while its
  // threads end, nor after a bound that ran out.
  const plat::DWORD serial = threadSerial_.exchange(0);
  // All four are told to stop before the first is joined, so that they wind down side by side. The
  // joins still have a bound each: with 10000 ms they can take 40 s together.
  for (plat::Thread* thread : {&handlerThread_, &schedulerThread_, &collectorThread_, &messageThread_}) {
    thread->RequestStop();
  }
  startEvent_.Set();
  taskEvent_.Set();
  // GetMessage does not look at the stop signal; WM_QUIT makes it return 0, which ends
  // MessageLoop.
  if (serial != 0) plat::PostThreadMessage(serial, plat::WM_QUIT, 0, 0);
  bool ended = true;
  for (plat::Thread* thread : {&handlerThread_, &schedulerThread_, &collectorThread_, &messageThread_}) {
    // Join stands before the &&, so a thread that ran out of time does not keep the later ones
    // from being joined.
    ended = thread->Join(ms) && ended;
  }
  releaser_.Stop(ms);
  return ended;
}

void CautoBackupEventProcesser::MessageLoop(plat::StopSignal& stop) {
  plat::MSG msg;
  while (!stop.Requested() && plat::GetMessage(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

// Each message number fixes the type of the record behind wParam, so a sender must post exactly
// that type. The handler owns the record and frees it on return. An unknown message leaves wParam
// alone, as its type is not known.
void CautoBackupEventProcesser::Dispatch(const plat::MSG& msg) {
  switch (msg.message) {
    case WM_BACKUP_TRACK_NOTIFY:
      return OnTrackNotify(plat::AdoptRecord<TrackNotify>(msg.wParam));
    case WM_BACKUP_ADD_DIR:
      return OnAddAutoBackupDir(plat::AdoptRecord<BackupDirRequest>(msg.wParam));
    case WM_BACKUP_PAUSE_DIR:
      return OnPauseAutoBackupDir(plat::AdoptRecord<std::wstring>(msg.wParam), msg.lParam != 0);
    case WM_BACKUP_CANCEL_DIR:
      return OnCancelAutoBackupDir(plat::AdoptRecord<std::wstring>(msg.wParam));
    case WM_BACKUP_RESUME_DIR:
      return OnResumeAutoBackupDir(plat::AdoptRecord<std::wstring>(msg.wParam), msg.lParam != 0);
    case WM_BACKUP_CHANGE_DIR:
      return OnChangeAutoBackupDir(plat::AdoptRecord<BackupDirRequest>(msg.wParam));
    case WM_BACKUP_PAUSE_DEVICE:
    case WM_BACKUP_RESUME_DEVICE:
    case WM_BACKUP_CANCEL_DEVICE:
      return OnDeviceCommand(msg.message, plat::AdoptRecord<std::wstring>(msg.wParam));
    default:
      return;
  }
}

void CautoBackupEventProcesser::OnDeviceCommand(plat::UINT message, std::unique_ptr<std::wstring> sn) {
  // Read once, so that a SetDeviceCommands(nullptr) between the check and the calls cannot put a
  // null in their way.
  IExternDeviceCommands* sink = deviceCommands_.load();
  if (sink == nullptr || sn == nullptr) return;
  if (message == WM_BACKUP_PAUSE_DEVICE) sink->PauseDevice(*sn);
  if (message == WM_BACKUP_RESUME_DEVICE) sink->ResumeDevice(*sn);
  if (message == WM_BACKUP_CANCEL_DEVICE) sink->CancelDevice(*sn);
}

bool CautoBackupEventProcesser::InsertTrackInf(const std::wstring& path, int allowHidden, int subtree) {
  {
    std::lock_guard<std::mutex> hold(watchLock_);
    // Checked under the lock that guards the list. InitInstance empties the list after the serial
    // is set, so a request either gets into the list before the swap or sees the serial and goes
    // to the tracker itself.
    if (threadSerial_.load() == 0 || !started_) {
      pendingWatches_.push_back({path, allowHidden, subtree});
      return true;
    }
  }
  return path.empty() || WatchFolder(path, allowHidden, subtree);
}

bool CautoBackupEventProcesser::WatchFolder(const std::wstring& path, int allowHidden, int subtree) {
  if (tracker_ == nullptr) return true;  // nothing is watched without a tracker
  // The serial tells the tracker which thread gets the notices, so a watch asked for while it is 0
  // would have no address. A result of 0 means refused.
  if (TRACKER_InsertTrackDirectory(tracker_, threadSerial_.load(), path, TrackFilter::UserFilterCallBack, allowHidden,
                                   subtree) != 0) {
    return true;
  }
  MarkUnwatched(path);
  return false;
}

void CautoBackupEventProcesser::MarkUnwatched(const std::wstring& path) {
  if (tracker_ == nullptr) return;
  std::lock_guard<std::mutex> hold(watchLock_);
  // 0 means due at the next round. emplace leaves an entry that is already there as it is: when a
  // retry is refused, the time set by RewatchReturnedFolders must stand, or the folder would be
  // tried and read every 8 s.
  unwatched_.emplace(path, 0);
}

void CautoBackupEventProcesser::ForgetUnwatched(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(watchLock_);
  unwatched_.erase(path);
}

// A bound folder whose watch ended is watched again once a folder is at its path, and read
// whole, for what changed while nobody watched. It stays listed until its watch stands, so
// that a watch that fails again (no inotify watch left) is tried, and the folder read, only
// once in kRewatchMs.
void CautoBackupEventProcesser::RewatchReturnedFolders() {
  std::vector<std::wstring> due;
  const std::uint64_t now = clock_.TickCount64();
  {
    std::lock_guard<std::mutex> hold(watchLock_);
    for (auto it = unwatched_.begin(); it != unwatched_.end();) {
      // Only an entry that was tried since it was listed (time not 0) is dropped because the
      // tracker has it.
      if (it->second != 0 && tracker_->IsTracking(it->first)) {
        it = unwatched_.erase(it);
        continue;
      }
      if (it->second <= now && IsFolder(it->first)) {
        due.push_back(it->first);
        // The next try is fixed before this one is made: due at tick 500000, the folder is left
        // alone until 560000 unless its watch stands by then.
        it->second = now + kRewatchMs;
      }
      ++it;
    }
  }
  if (due.empty()) return;
  AutoBackupStartEvent rescan;
  rescan.nStartType = 4;
  for (const std::wstring& path : due) {
    // From here on watchLock_ is free, as ForgetUnwatched and WatchFolder may take it. A folder
    // unbound in the meantime leaves the list and is not read.
    if (!IsBackupDirBound(app_.Database(), path)) {
      ForgetUnwatched(path);
      continue;
    }
    // The result is not needed: the folder is read either way, and a refused watch stays listed
    // with its later time.
    WatchFolder(path, 1, 1);
    rescan.vecBackupDir.push_back(path);
  }
  if (rescan.vecBackupDir.empty()) return;
  AddBackupStartEvent(rescan);
  SetDequeEvent();
}

// The pointer is good only while dirLock_ is held, since a cancel erases the item under that lock.
CAutoBackupDirItem* CautoBackupEventProcesser::FindItem(const std::wstring& path) {
  auto it = dirs_.find(path);
  return it == dirs_.end() ? nullptr : it->second.get();
}

// Called with dirLock_ held by AddDirItem and OnCancelAutoBackupDir, which keeps served_ equal to
// the keys they add to and take from dirs_.
void CautoBackupEventProcesser::SetServed(const std::wstring& path, bool served) {
  std::lock_guard<std::mutex> hold(servedLock_);
  if (served) {
    served_.insert(path);
  } else {
    served_.erase(path);
  }
}

bool CautoBackupEventProcesser::AddDirItem(const tagBackupDirInfo& dir) {
  std::lock_guard<std::mutex> hold(dirLock_);
  if (dirs_.count(dir.LOCAL_PATH) > 0) return true;
  auto item = std::make_unique<CAutoBackupDirItem>(app_, this);
  item->SetDirInfo(dir);
  dirs_.emplace(dir.LOCAL_PATH, std::move(item));
  SetServed(dir.LOCAL_PATH, true);
  return true;
}

// The steps run row, watch, item, so a folder is served only once it is stored and its watch is
// accepted or waiting. Before the message thread runs, InsertTrackInf just keeps the request and
// the binding succeeds.
int CautoBackupEventProcesser::BindBackupDir(const std::wstring& localPath, const std::wstring& remoteId,
                                             const std::wstring& parentId) {
  constexpr const wchar_t* kFunction = L"CAutoBackup::AUTOBACKUP_BindBackupDir";
  if (app_.Database() == nullptr || localPath.empty() || remoteId.empty() || parentId.empty()) {
    MGR_LOG(CLog::kError, kFunction, L"Input is null !");
    return -1;
  }
  if (const int error = FolderError(localPath); error != 0) {
    MGR_LOG(CLog::kError, kFunction, L"BindBackupDir Path is not exit! Error:[%d],Id:[%s],Path:[%s]", error, remoteId,
            localPath);
    return -1;
  }
  MGR_LOG(CLog::kInfo, kFunction, L"绑定自动备份目录开始");
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = localPath;
  dir.REMOTE_ID = remoteId;
  dir.PARENT_ID = parentId;
  dir.TOKEN = L"0";
  if (!app_.Database()->InsertDirMapTable(dir)) {
    MGR_LOG(CLog::kError, kFunction, L"绑定自动备份目录时插入BackupDirTable失败！Id:[%s],Path:[%s]", remoteId,
            localPath);
    return -1;
  }
  if (!InsertTrackInf(localPath, 1, 1)) {
    app_.Database()->DeleteDirMapByLocalPath(dir);
    // The refusal has just put the folder into the retry list; it is not bound, so it must leave
    // it again.
    ForgetUnwatched(localPath);
    MGR_LOG(CLog::kError, kFunction, L"绑定自动备份目录时添加文件监控失败！Id:[%s],Path:[%s]", remoteId, localPath);
    return -1;
  }
  AddDirItem(dir);
  MGR_LOG(CLog::kInfo, kFunction, L"绑定自动备份目录结束");
  return 0;
}

// Ends the watch and any retry, nothing more: the item has already been taken out by
// OnCancelAutoBackupDir.
int CautoBackupEventProcesser::UnBindBackupDir(const std::wstring& localPath) {
  if (localPath.empty()) {
    MGR_LOG(CLog::kError, L"CAutoBackup::AUTOBACKUP_UnBindBackupDir", L"Input is null !");
    return -1;
  }
  TRACKER_DeleteTrackDirectory(tracker_, localPath);
  ForgetUnwatched(localPath);
  return 0;
}

// Only queues the event. The handler sleeps on startEvent_, so a caller follows with
// SetDequeEvent, after its last event if it adds several.
bool CautoBackupEventProcesser::AddBackupStartEvent(const AutoBackupStartEvent& event) {
  constexpr const wchar_t* kFunction = L"CautoBackupEventProcesser::AddBackupStartEvent";
  if (!IsValidStartEvent(event)) {
    MGR_LOG(CLog::kError, kFunction, L"添加自动备份启动事件入参错误!");
    return false;
  }
  MGR_LOG(CLog::kInfo, kFunction, L"添加自动备份启动事件开始，startType:%d", event.nStartType);
  {
    std::lock_guard<std::mutex> hold(startLock_);
    MergeStartEvent(startEvents_, event);
  }
  MGR_LOG(CLog::kInfo, kFunction, L"添加自动备份启动事件结束");
  return true;
}

bool CautoBackupEventProcesser::AutoBackupEvent_wait_and_pop(AutoBackupStartEvent& event, plat::StopSignal& stop) {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(startLock_);
      if (!startEvents_.empty()) {
        event = std::move(startEvents_.front());
        startEvents_.pop_front();
        // Set in the same hold of the lock as the pop, so Idle cannot find the queue empty and the
        // handler free while an event is in hand.
        handling_ = true;
        return true;
      }
      handling_ = false;
    }
    // Asked only when the queue is empty, so events already queued are still handed out after a
    // stop request.
    if (stop.Requested()) return false;
    // An event added after the check above is not missed: startEvent_ stays set until a wait takes
    // it.
    clock_.WaitAny({&startEvent_, &stop.StopEvent()}, plat::INFINITE);
  }
}

void CautoBackupEventProcesser::AutoBackupEventHandleProc(plat::StopSignal& stop) {
  AutoBackupStartEvent event;
  while (AutoBackupEvent_wait_and_pop(event, stop)) HandleStartEvent(event);
  std::lock_guard<std::mutex> hold(startLock_);
  handling_ = false;
}

// Tracked changes make one start event, at most one in 8 s: the first change after a quiet
// spell at once, later ones when the 8 s are over. Every 8 s, folders back at their paths
// are watched again.
void CautoBackupEventProcesser::TrackFileCollectProc(plat::StopSignal& stop) {
  std::optional<std::uint64_t> lastEvent;
  std::uint64_t lastRewatch = clock_.TickCount64();
  while (!stop.Requested()) {
    clock_.WaitAny({&trackEvent_, &stop.StopEvent()}, kCollectMs);
    bool changes = false;
    {
      std::lock_guard<std::mutex> hold(trackLock_);
      changes = !trackFiles_.empty();
    }
    if (changes && lastEvent) {
      const std::uint64_t since = clock_.TickCount64() - *lastEvent;
      // With the last event at 100000 and a change seen at 103000, since is 3000 and the thread
      // waits 5000 ms more. Changes that arrive meanwhile go with the same event. A stop ends the
      // wait and the thread.
      if (since < kCollectMs && stop.WaitFor(static_cast<plat::DWORD>(kCollectMs - since), clock_)) return;
    }
    if (changes && !stop.Requested()) {
      AutoBackupStartEvent event;
      event.nStartType = 5;
      // The event carries no paths; the changes stay in trackFiles_.
      event.bTrackTrigger = true;
      AddBackupStartEvent(event);
      SetDequeEvent();
      lastEvent = clock_.TickCount64();
    }
    // Changes can wake the loop far more often than every 8 s, so the rewatch keeps its own time.
    if (clock_.TickCount64() - lastRewatch >= kCollectMs) {
      RewatchReturnedFolders();
      lastRewatch = clock_.TickCount64();
    }
  }
}

// All values are read in one hold of dirLock_ and so belong together. view is left as it was when
// the folder is not served.
bool CautoBackupEventProcesser::ViewDir(const std::wstring& path, DirView& view) {
  std::lock_guard<std::mutex> hold(dirLock_);
  CAutoBackupDirItem* item = FindItem(path);
  if (item == nullptr) return false;
  view.state = item->State();
  view.filesTotal = item->FileTaskCount();
  view.filesDone = item->FileDoneCount();
  view.failures = item->FailCount();
  view.waiting = item->WaitingCount();
  view.running = item->RunningCount();
  return true;
}

// The locks are taken one after another, never together: holding startLock_ while asking for
// dirLock_ would turn the lock order round. The answer is therefore a passing one, and work may
// arrive right after it.
bool CautoBackupEventProcesser::Idle() {
  {
    std::lock_guard<std::mutex> hold(startLock_);
    if (!startEvents_.empty() || handling_) return false;
  }
  {
    std::lock_guard<std::mutex> hold(trackLock_);
    if (!trackFiles_.empty()) return false;
  }
  std::lock_guard<std::mutex> hold(dirLock_);
  if (runningTasks_ > 0) return false;
  for (const auto& [path, item] : dirs_) {
    // Waiting tasks count only in a folder that is backing up; a paused folder with 5 tasks
    // waiting does not keep the processor busy.
    if (item->State() == DIR_STATE_BACKING_UP && item->WaitingCount() > 0) return false;
  }
  return true;
}
