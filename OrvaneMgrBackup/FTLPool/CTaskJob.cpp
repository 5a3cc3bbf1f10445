/*
 * Ties a backup task to a pool thread: Execute drives it through its whole cycle, while a stop
 * reaches it from another thread.
 */
#include "FTLPool/CTaskJob.h"

#include "AutoBackupTask/CAutoBackupTask.h"
#include "FTLPool/RunBackupTask.h"

namespace backup {

CTaskJob::CTaskJob(std::unique_ptr<CAutoBackupTask> task, plat::Clock& clock) : task_(std::move(task)), clock_(clock) {}

CTaskJob::~CTaskJob() = default;

void CTaskJob::Execute() { RunBackupTask(*task_, clock_, kPoolPace, stop_); }

void CTaskJob::RequestStop() {
  // The pause comes first, so the loop that stop_ wakes already finds it requested.
  task_->Pause();
  stop_.Set();
}

void CTaskJob::Abandon() {
  task_->Pause();
  task_->SetTaskState(BACKUP_TASK_PAUSED);
  task_->Commit();
}

std::unique_ptr<CAutoBackupTask> CTaskJob::ReleaseTask() { return std::move(task_); }

}  // namespace backup
