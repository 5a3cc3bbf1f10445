#pragma once

#include <memory>

#include "Transfer/CFJobBase.h"
#include "plat/Clock.h"
#include "plat/Event.h"

class CAutoBackupTask;

namespace backup {

// One backup task on the backup pool; the job owns the task and frees it with itself.
class CTaskJob final : public CFJobBase {
 public:
  CTaskJob(std::unique_ptr<CAutoBackupTask> task, plat::Clock& clock);
  ~CTaskJob() override;

  // The task's cycle at the pool's pace, ending with its Commit.
  void Execute() override;
  // Pauses the running task and cuts the job's present wait short. Any thread.
  void RequestStop() override;
  // A job the pool never ran: its task is committed as paused (its row waits for the next
  // start). The stopping thread.
  void Abandon() override;
  // Gives the task back (a job the pool refused).
  std::unique_ptr<CAutoBackupTask> ReleaseTask();

 private:
  std::unique_ptr<CAutoBackupTask> task_;
  plat::Clock& clock_;
  plat::Event stop_{plat::Event::Mode::Manual};
};

}  // namespace backup
