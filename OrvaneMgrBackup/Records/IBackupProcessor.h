#pragma once

#include <string>

#include "Records/BackupTask.h"
#include "Records/StartEvent.h"

class CMd5Calc;
struct tagTaskInfo;

// What the folder items, the tasks and the scans ask of the event processor
// (CautoBackupEventProcesser). Every call may come from any thread; none is made while the
// caller holds the processor's folder-map lock, and none waits for another thread's
// store transaction while holding a lock the processor takes.
class IBackupProcessor {
 public:
  virtual ~IBackupProcessor() = default;

  // Tasks: a progress step and the end of a task, relayed to the task's folder item, which
  // stores an ended task's record with the rows its end changes; false when the folder is
  // not served (nothing is stored then).
  virtual bool UpdateTaskProgress(const tagBackupTask& task) = 0;
  virtual bool CommitBackupTask(const tagBackupTask& task) = 0;
  // A task object about to be destroyed: its folder item lets go of it (under the folder-map
  // lock, so no command touches it afterwards).
  virtual void ForgetRunTask(const std::wstring& backupDir, const std::wstring& key, const void* task) = 0;
  // Frees a transfer record once the service library let go of it (at most 5 s here, later
  // on a worker); nulls info when it was freed here. False for a null record.
  virtual bool DeleteTaskInfo(tagTaskInfo*& info) = 0;
  // The module's MD5 worker.
  virtual CMd5Calc& Md5Calc() = 0;

  // Scans: a new task for its folder (false when the folder is not served), a failure to show
  // with a folder (toItem: with the folder item's failures, else with the next state-3
  // report), a folder state reported to the window, whether a folder left the folder map, and
  // the scheduler's wake-up. A task filed is moved from (a scan hands over its tasks without
  // copies).
  virtual bool AddBackupTask(tagBackupTask task) = 0;
  virtual bool AddFailBackupTask(const std::wstring& dir, const std::wstring& path, const std::wstring& error,
                                 bool toItem) = 0;
  virtual bool SetBackupDirState(const std::wstring& dir, int state) = 0;
  virtual bool IsBackupDirRemoved(const std::wstring& dir) = 0;
  virtual void SignalTaskEvent() = 0;

  // A start event queued (merged with a waiting one of its type), and the handler woken.
  virtual bool AddBackupStartEvent(const AutoBackupStartEvent& event) = 0;
  virtual void SetDequeEvent() = 0;
};
