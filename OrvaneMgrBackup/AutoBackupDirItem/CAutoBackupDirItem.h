#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Database/Backup/BackupDirInfo.h"
#include "Records/BackupDirNotify.h"
#include "Records/BackupTask.h"

class CAutoBackupTask;
class CBackupDB;
class COrvaneMgrBackupApp;
class IBackupProcessor;

// One bound folder being served: its waiting, running and failed tasks, their counts and
// sizes for the progress shown, and the folder state (BackupDirState). Reports its progress
// and state to the backup window (4884) and keeps its rows of autoBackup.db current when a
// task ends.
//
// No lock of its own: the event processor calls every operation under its folder-map lock,
// which is taken before the store's (the item writes the store inside it). It holds no task
// object: the running ones belong to their drivers, which tell it through the processor
// before they let go of them.
class CAutoBackupDirItem {
 public:
  CAutoBackupDirItem(COrvaneMgrBackupApp& app, IBackupProcessor* processor);

  void SetDirInfo(const tagBackupDirInfo& dir);

  // Files a task of a scan among the waiting ones, counted once: a path already waiting, or
  // running under the same record, keeps its task and adds nothing (the running task's commit
  // ends it). Returns true.
  bool AddTask(tagBackupTask task);
  // The waiting task with the smallest key, taken out; false when none waits.
  bool PopTask(tagBackupTask& task);
  void AddRunTask(CAutoBackupTask* task);
  // A task object going away: forgotten when it is the one running under key.
  void ForgetRunTask(const std::wstring& key, const void* task);
  // A record back among the waiting ones, counters untouched (no task could be made for it,
  // or the pool refused it).
  bool PushBackTask(const tagBackupTask& task);
  // A progress step of a running task; posted while backing up.
  bool UpdateTask(const tagBackupTask& task);
  // A task that ended in state 2 or 6: its final record, counts, the local and cloud rows
  // (done), the failures (failed), the batch's end and the folder's state; what goes to the
  // store in one transaction.
  bool CommitTask(const tagBackupTask& task);
  bool AddFailTask(const std::wstring& path, const std::wstring& error);
  // Sets and stores the folder state (state 2 with the time of now).
  void SetDirState(int state);

  // Folder commands: pausing puts the running tasks back among the waiting ones; resuming a
  // paused folder serves them again and has the folder read anew (changes made while it was
  // paused were not tracked); resuming one done with failures reads it anew; cancelling
  // stops its tasks and removes its rows; changing moves it to another cloud folder.
  bool PauseBackupDir();
  bool CancelBackupDir();
  bool ResumeBackupDir(int& state);
  bool ChangeBackupDir(const std::wstring& remoteId, const std::wstring& parentId);

  // Backing up with waiting tasks: the scheduler may take one.
  bool HasRunnableTasks() const { return m_nState == 1 && !m_mapWaitTask.empty(); }
  int State() const { return m_nState; }
  const std::wstring& LocalPath() const { return m_strLocalPath; }
  // What a list command shows: files done and in all of the present batch, failures.
  int FileTaskCount() const { return m_nFileTaskCount; }
  int FileDoneCount() const { return m_nFileDoneCount; }
  std::size_t FailCount() const { return m_mapFailTask.size(); }
  std::size_t WaitingCount() const { return m_mapWaitTask.size(); }
  std::size_t RunningCount() const { return m_mapRunTask.size(); }

 private:
  std::unique_ptr<tagBackupDirNotify> NewNotice() const;
  int Percent() const;
  int RemainCount() const;
  void PostProgress(std::unique_ptr<tagBackupDirNotify> notice);
  void StepCompleted(std::int64_t bytes);
  void WriteRows(CBackupDB& store, const tagBackupTask& task);
  void EndBatch(tagBackupDirNotify& notice, const tagBackupTask& task);
  void ResetCounts();
  void QueueRescan();

  COrvaneMgrBackupApp& m_app;
  IBackupProcessor* m_processor;
  std::wstring m_strLocalPath;
  int m_nState = 0;
  int m_nTaskCount = 0;
  int m_nDoneCount = 0;
  int m_nFileTaskCount = 0;
  int m_nFileDoneCount = 0;
  std::int64_t m_nCompletedSize = 0;
  std::int64_t m_nTotalSize = 0;
  std::wstring m_strRemoteId;
  std::wstring m_strParentId;
  std::wstring m_strDirName;
  std::wstring m_strBackupTime;
  std::map<std::wstring, tagBackupTask> m_mapWaitTask;
  std::map<std::wstring, CAutoBackupTask*> m_mapRunTask;
  std::map<std::wstring, std::wstring> m_mapFailTask;
};
