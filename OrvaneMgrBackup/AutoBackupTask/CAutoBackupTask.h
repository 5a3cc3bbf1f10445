#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Records/BackupTask.h"
#include "plat/Event.h"
#include "server/src/transfer/UploadAndDownloadRecords.h"

class COrvaneMgrBackupApp;
class IBackupProcessor;
struct tagTaskInfo;

// One item of a bound folder on its way to the cloud: the base of the full upload, the
// incremental upload and the folder creation. Its driver (a pool job, or the scheduler for a
// folder) runs the cycle: InitRunState, PrepareRun, Run, QueryProcess until m_bFinished, the
// outcome from the flags, a retry while the try count allows (UpdateProgress(true) before
// it), then Commit; then the driver destroys the task.
//
// Threads: the driver's thread owns the task and is the only one to write its record, under
// the record lock. Pause and Cancel come from the event processor's threads and only set
// flags; CopyTask reads the record from any thread.
class CAutoBackupTask {
 public:
  // processor may be null (the task then reports to nobody); app outlives the task.
  CAutoBackupTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor, const tagBackupTask& task);
  virtual ~CAutoBackupTask();
  CAutoBackupTask(const CAutoBackupTask&) = delete;
  CAutoBackupTask& operator=(const CAutoBackupTask&) = delete;

  // false ends the run without a transfer: done when m_bSuccess is set, else failed for good.
  virtual bool PrepareRun() { return true; }
  // Starts the work: finishes it before returning or leaves a transfer QueryProcess follows.
  virtual bool Run() = 0;
  virtual bool Cancel();
  virtual bool Pause();
  virtual bool CanRun() { return true; }
  // One polling step while m_bFinished is false.
  virtual void QueryProcess() {}
  virtual void UpdateProgress(bool /*save*/) {}
  virtual void Commit() {}

  // The start of a run: state 1 (running), its begin time, the speed sampling restarted.
  void InitRunState();
  // The speed text from the bytes counted since the last sample, once 2 s have passed: two
  // decimals and B/S, KB/S, MB/S or GB/S ("0B/S" below one byte a second).
  void FormatSpeed();
  // The service's record of this task's upload (getUploadTaskInfoN on this thread); the
  // service's result.
  int QueryUploadTaskInfo(std::vector<tagUploadTaskInfo>& list);
  // Asks the service to drop this task's upload without waiting; false without a TASK_ID.
  bool DeleteUploadTask();

  // The finished event of the transfer under way while it is not set, for the driver to wake
  // up at its end; null otherwise. The driver's thread.
  plat::Event* PendingTransferEvent() const;
  // The record under its lock; any thread.
  tagBackupTask CopyTask() const;
  // The state the run cycle decided, under the record lock.
  void SetTaskState(int state);
  // One failure more; true when the try count now passes the retry limit.
  bool CountFailedTry();
  // The outcome of a finished run: 2 succeeded (also when a pause came after the data
  // arrived), 4 paused, 5 cancelled, else a failed try: 3 to retry, 6 once the tries are used
  // up. Sets the record's state.
  int DecideOutcome();

  std::atomic<bool> m_bFinished{false};
  std::atomic<bool> m_bSuccess{false};
  std::atomic<bool> m_bPaused{false};
  std::atomic<bool> m_bCancelled{false};
  std::atomic<bool> m_bStop{false};  // a pause or cancel was asked for: long waits give up

 protected:
  // The start of Run: a task already paused or cancelled is finished at once (false);
  // otherwise the flags of the last run are cleared (true).
  bool BeginRun();
  // Ends the run unsuccessfully; text (unless null) becomes FAIL_DESCRIPTION.
  void Fail(const wchar_t* text);
  // Ends the run unsuccessfully without a retry.
  void FailForGood(const wchar_t* text);
  std::wstring FullPath() const { return m_task.LOCAL_PATH + m_task.FILE_NAME; }
  // Reports a progress step of bytes through UpdateProgress(true); the record holds the step
  // (under its lock) only for that report.
  void ReportStep(std::int64_t bytes);
  // Hands the transfer to the processor, which frees it once the service let go of it.
  void RetireTransfer();

  COrvaneMgrBackupApp& m_app;
  IBackupProcessor* m_processor;
  tagBackupTask m_task;  // written by the driver under m_taskLock
  mutable std::mutex m_taskLock;
  tagTaskInfo* m_pTaskInfo = nullptr;  // the transfer under way, owned by the task
  std::int64_t m_nLastPos = 0;
  std::int64_t m_nSampleBytes = 0;
  std::uint64_t m_tSampleTime = 0;  // tick of the clock
  double m_dSpeed = 0;
  std::wstring m_strSpeed = L"0B/S";
  int m_nMaxTryTimes = 0;
};

// The speed text of bytes per second: "%.2f" with B/S, KB/S, MB/S or GB/S; "0B/S" below 1.
std::wstring SpeedText(double bytesPerSecond);
