// Task scheduling and completion: tasks into the folders, out again to the pool or the
// scheduler, their progress and ends back to the folders, scan failures and folder states
// to the window.
#include "AutoBackupIncUploadTask/CAutoBackupIncUploadTask.h"
#include "AutoBackupUploadTask/CAutoBackupUploadTask.h"
#include "Database/Backup/CBackupDB.h"
#include "FTLPool/FTLPool.h"
#include "FTLPool/RunBackupTask.h"
#include "Log/Log.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "Services/BackupPaths.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"

// False when the folder has no item or its item refuses the task; only accepted tasks are counted.
bool CautoBackupEventProcesser::AddBackupTask(tagBackupTask task) {
  bool added = false;
  {
    std::lock_guard<std::mutex> hold(dirLock_);
    if (CAutoBackupDirItem* item = FindItem(task.BACKUP_DIR)) added = item->AddTask(std::move(task));
  }
  if (added) ++tasksAdded_;
  if (!added) {
    MGR_LOG(CLog::kError, L"CautoBackupEventProcesser::AddBackupTask",
            L"添加备份任务失败！TaskType:[%d], FilePath:[%s]", task.TASK_TYPE, TaskKey(task));
  }
  return added;
}

// With toItem false the failure is held in failTasks_ until SetBackupDirState reports
// DIR_STATE_FAILURES; otherwise it goes to the folder's item, and false means there is none or it
// refused.
bool CautoBackupEventProcesser::AddFailBackupTask(const std::wstring& dir, const std::wstring& path,
                                                  const std::wstring& error, bool toItem) {
  if (dir.empty()) return false;
  if (!toItem) {
    // A failure without a path is filed under the folder itself.
    failTasks_.emplace(path.empty() ? dir : path, error);
    return true;
  }
  bool added = false;
  {
    std::lock_guard<std::mutex> hold(dirLock_);
    if (CAutoBackupDirItem* item = FindItem(dir)) added = item->AddFailTask(path, error);
  }
  if (!added) {
    MGR_LOG(CLog::kError, L"CautoBackupEventProcesser::AddFailBackupTask",
            L"添加失败备份任务信息失败！BackupDir:[%s], Path:[%s]", dir, path);
  }
  return added;
}

// The window is told even when the folder has no item; the return value says whether one was
// found. dirLock_ is released before the notice is built and posted.
bool CautoBackupEventProcesser::SetBackupDirState(const std::wstring& dir, int state) {
  bool found = false;
  // Stays -1 unless the folder has an item and is backing up.
  int remain = -1;
  {
    std::lock_guard<std::mutex> hold(dirLock_);
    if (CAutoBackupDirItem* item = FindItem(dir)) {
      found = true;
      item->SetDirState(state);
      // With 10 file tasks and 4 done, 6 remain; the floor of 0 keeps a done count above the file
      // count from giving a negative number.
      if (state == DIR_STATE_BACKING_UP) remain = std::max(0, item->FileTaskCount() - item->FileDoneCount());
    }
  }
  auto notice = DirNotice(dir);
  notice->nShowState = ConvertDirState(state);
  notice->nRemainCount = remain;
  if (state == DIR_STATE_DONE) {
    notice->strBackupTime = app_.NowText();
    notice->nPercent = 100;
  }
  if (state == DIR_STATE_FAILURES) {
    for (const auto& [path, error] : failTasks_)
      notice->listFailItem.push_back({GetFileNameFromPath(path), path, error});
    // Cleared once copied, so the next failure notice does not list the same items again.
    failTasks_.clear();
  }
  app_.PostMsgToWnd(WM_BACKUP_DIR_PROGRESS, 0, std::move(notice));
  return found;
}

// Reads served_ under its own lock, not dirLock_, so it can be asked without waiting for work on
// the folder items.
bool CautoBackupEventProcesser::IsBackupDirRemoved(const std::wstring& dir) {
  std::lock_guard<std::mutex> hold(servedLock_);
  return served_.count(dir) == 0;
}

// False also when the folder's item is gone, so a task that outlives its folder learns that its
// progress was not taken.
bool CautoBackupEventProcesser::UpdateTaskProgress(const tagBackupTask& task) {
  if (task.BACKUP_DIR.empty()) return false;
  std::lock_guard<std::mutex> hold(dirLock_);
  CAutoBackupDirItem* item = FindItem(task.BACKUP_DIR);
  return item != nullptr && item->UpdateTask(task);
}

bool CautoBackupEventProcesser::CommitBackupTask(const tagBackupTask& task) {
  if (task.BACKUP_DIR.empty()) return false;
  std::lock_guard<std::mutex> hold(dirLock_);
  CAutoBackupDirItem* item = FindItem(task.BACKUP_DIR);
  return item != nullptr && item->CommitTask(task);
}

// Undoes what BackupTask_wait_and_pop did when it handed the task out. The running count drops
// even if the folder's item is gone, and stops at zero.
void CautoBackupEventProcesser::ForgetRunTask(const std::wstring& backupDir, const std::wstring& key,
                                              const void* task) {
  std::lock_guard<std::mutex> hold(dirLock_);
  if (runningTasks_ > 0) --runningTasks_;
  if (CAutoBackupDirItem* item = FindItem(backupDir)) item->ForgetRunTask(key, task);
}

bool CautoBackupEventProcesser::DeleteTaskInfo(tagTaskInfo*& info) { return releaser_.DeleteTaskInfo(info); }

bool CautoBackupEventProcesser::HasRunnableTasks() {
  std::lock_guard<std::mutex> hold(dirLock_);
  for (const auto& [path, item] : dirs_) {
    if (item->HasRunnableTasks()) return true;
  }
  return false;
}

// Folder tasks and plain uploads share one class; null tells the caller that the record's type has
// none.
std::unique_ptr<CAutoBackupTask> CautoBackupEventProcesser::MakeTask(const tagBackupTask& record) {
  switch (record.TASK_TYPE) {
    case BACKUP_TASK_UPLOAD:
    case BACKUP_TASK_DIR:
      return std::make_unique<CAutoBackupUploadTask>(app_, this, record);
    case BACKUP_TASK_INC_UPLOAD:
      return std::make_unique<CAutoBackupIncUploadTask>(app_, this, record);
    default:
      return nullptr;
  }
}

// A record of no known kind cannot run: it ends failed, so that its folder's batch ends
// instead of waiting for it for ever.
void CautoBackupEventProcesser::FailUnknownTask(const tagBackupTask& record) {
  MGR_LOG(CLog::kError, L"CautoBackupEventProcesser::BackupTask_wait_and_pop",
          L"创建备份任务对象实例失败! TaskType:[%d],FilePath:[%s]", record.TASK_TYPE, record.FILE_NAME);
  tagBackupTask failed = record;
  failed.TASK_STATE = BACKUP_TASK_FAILED;
  // The caller already holds dirLock_, a non-recursive mutex, so the item is used directly; going
  // through CommitBackupTask would lock it a second time.
  if (CAutoBackupDirItem* item = FindItem(record.BACKUP_DIR)) {
    item->CommitTask(failed);
  } else if (app_.Database() != nullptr) {
    // With no item to commit through, the failed state is written straight to the task table.
    app_.Database()->UpdateTaskTable(failed);
  }
}

// Does not block for work, whatever its name: with nothing to run it returns false, and
// BackupTaskScheduleProc does the waiting. Folders are tried in the order of dirs_, so an earlier
// one with runnable tasks is served before a later one.
bool CautoBackupEventProcesser::BackupTask_wait_and_pop(std::unique_ptr<CAutoBackupTask>& task) {
  std::lock_guard<std::mutex> hold(dirLock_);
  for (const auto& [path, item] : dirs_) {
    if (!item->HasRunnableTasks()) continue;
    tagBackupTask record;
    // A record that makes no task is failed and the next one popped, so one bad record does not
    // hold up the rest of the folder.
    while (item->PopTask(record)) {
      task = MakeTask(record);
      if (!task) {
        FailUnknownTask(record);
        continue;
      }
      // Done under the same lock as the pop, so no other holder of dirLock_ sees the task as
      // neither waiting nor running. The item gets a plain pointer; the caller owns the task.
      item->AddRunTask(task.get());
      ++runningTasks_;
      return true;
    }
  }
  return false;
}

// Runs the task on the calling scheduler thread. The event passed along is local and is never set
// here.
void CautoBackupEventProcesser::ExecuteDirTask(std::unique_ptr<CAutoBackupTask> task) {
  plat::Event never{plat::Event::Mode::Manual};
  RunBackupTask(*task, clock_, kSchedulerPace, never);
  task.reset();
}

// A task the pool refuses goes back among its folder's waiting ones and is offered again
// after a pause. With six or more jobs waiting the scheduler looks again every second, or at
// once when the pool's takes left few waiting: it then refills the backlog in one go instead
// of waking for every job taken.
void CautoBackupEventProcesser::SubmitToPool(std::unique_ptr<CAutoBackupTask> task, plat::StopSignal& stop) {
  // On 0 the pool has left the task with the caller, so its record can still be copied and put
  // back.
  if (pool_.AddTask(task) == 0) {
    const tagBackupTask record = task->CopyTask();
    {
      std::lock_guard<std::mutex> hold(dirLock_);
      if (CAutoBackupDirItem* item = FindItem(record.BACKUP_DIR)) item->PushBackTask(record);
    }
    task.reset();
    // Without this pause the scheduler could pop the same task again at once and spin against a
    // full pool.
    stop.WaitFor(kThrottleMs, clock_);
    return;
  }
  for (;;) {
    int running = 0;
    int waiting = 0;
    pool_.GetTaskCount(running, waiting);
    // The counts are read afresh after every wake, so a wake that finds the backlog still high
    // only leads to another wait.
    if (waiting < kThrottleJobs || stop.Requested()) return;
    clock_.WaitAny({&pool_.BacklogLow(), &stop.StopEvent()}, kThrottleMs);
  }
}

void CautoBackupEventProcesser::BackupTaskScheduleProc(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    std::unique_ptr<CAutoBackupTask> task;
    if (!BackupTask_wait_and_pop(task)) {
      // Asked again before a wait without limit: if a task came in after the failed pop, the loop
      // goes straight round. The stop event is in the wait so that an idle scheduler can end.
      if (!HasRunnableTasks()) clock_.WaitAny({&taskEvent_, &stop.StopEvent()}, plat::INFINITE);
      continue;
    }
    if (task->CopyTask().TASK_TYPE == BACKUP_TASK_DIR) {
      // A folder task ends before the next task is popped, so uploads handed out later start after
      // it.
      ExecuteDirTask(std::move(task));
    } else {
      SubmitToPool(std::move(task), stop);
    }
  }
}
