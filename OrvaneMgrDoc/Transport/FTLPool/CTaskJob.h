#pragma once

#include <memory>

#include "Transfer/CFJobBase.h"
#include "plat/Clock.h"
#include "plat/Event.h"

class CTransportTask;

// The state a finished run leaves in its element, in this order: done (succeeded, neither
// paused nor cancelled), paused, deleted; otherwise the run counts in TryTimes and the
// element fails for good once TryTimes exceeds MaxTrytimes, else a retry is pending. Sets
// Element.State and TryTimes under the element lock and answers the state.
int TakeRunOutcome(CTransportTask& task);

// One transfer task on the worker pool. The job owns the task and frees it with itself.
class CTaskJob final : public CFJobBase {
 public:
  static constexpr plat::DWORD kPollMs = 200;
  static constexpr plat::DWORD kRetryWaitMs = 1000;

  CTaskJob(CTransportTask* task, plat::Clock& clock);
  ~CTaskJob();

  // The job's number, also the task's JobIndex; set before the job is queued.
  void SetNumber(int number) override;

  // The job body on a worker thread: runs the task (InitRunState, PrepareRun, Run, then
  // QueryProcess every 200 ms until Finished, and at once when the transfer's end comes
  // sooner; a transfer Run started is first polled after such a wait), retries a failed run after 1 s while its element allows, and ends with
  // CommitTaskElement.
  void Execute() override;
  // Asks the running task to pause and cuts the job's present wait short; the job then
  // ends with its commit. Any thread; calls nothing but the task's Pause.
  void RequestStop() override;
  // For a job that never ran: the task is paused and committed with state 2, so that its
  // element comes back as paused and its item forgets it. The caller's thread.
  void Abandon() override;
  // Gives the task back to the caller (a job that was not queued); the job then holds none.
  CTransportTask* ReleaseTask();

 private:
  int RunOnce();
  // The pause before the next poll: kPollMs, cut short by a stop (unless already stopping)
  // and by the end of the task's pending transfer.
  void WaitForPoll(bool stopping);

  CTransportTask* task_;
  plat::Clock& clock_;
  plat::Event stop_{plat::Event::Mode::Manual};
};
