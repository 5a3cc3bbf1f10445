/*
 * Drives a task on the calling thread from preparation to commit. RunOnce makes one attempt and
 * returns its state; RunBackupTask repeats it while that state is BACKUP_TASK_RETRY, then commits
 * once.
 */
#include "FTLPool/RunBackupTask.h"

#include "AutoBackupTask/CAutoBackupTask.h"

namespace {

int RunOnce(CAutoBackupTask& task, plat::Clock& clock, const BackupRunPace& pace, plat::Event& stop) {
  task.InitRunState();
  if (!task.PrepareRun()) {
    // A refused preparation is not always a failure: with m_bSuccess set there is nothing left to
    // run and the task counts as done.
    const int state = task.m_bSuccess ? BACKUP_TASK_DONE : BACKUP_TASK_FAILED;
    task.SetTaskState(state);
    return state;
  }
  task.Run();
  while (!task.m_bFinished) {
    if (pace.queryProcess) task.QueryProcess();
    // The query may just have finished the task; looking again saves one more wait.
    if (task.m_bFinished) break;
    plat::Event* transfer = task.PendingTransferEvent();
    if (stop.IsSet()) {
      clock.Sleep(pace.pollMs);  // a task slow to notice the stop does not spin
    } else if (transfer != nullptr) {
      clock.WaitAny({&stop, transfer}, pace.pollMs);  // the transfer's end is looked at at once
    } else {
      clock.Wait(stop, pace.pollMs);
    }
  }
  return task.DecideOutcome();
}

}  // namespace

int RunBackupTask(CAutoBackupTask& task, plat::Clock& clock, const BackupRunPace& pace, plat::Event& stop) {
  int state = RunOnce(task, clock, pace, stop);
  while (state == BACKUP_TASK_RETRY) {
    task.UpdateProgress(true);
    if (!stop.IsSet()) clock.Wait(stop, pace.retryMs);
    state = RunOnce(task, clock, pace, stop);
  }
  task.Commit();
  return state;
}
