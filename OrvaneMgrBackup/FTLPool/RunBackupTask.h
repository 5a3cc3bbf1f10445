#pragma once

#include "plat/Clock.h"
#include "plat/Event.h"

class CAutoBackupTask;

// How a driver runs a task's cycle: the wait between two looks at the finished flag, whether
// it polls the transfer (QueryProcess) at each look, and the pause before a retry.
struct BackupRunPace {
  plat::DWORD pollMs;
  bool queryProcess;
  plat::DWORD retryMs;
};

// The pool's pace (200 ms, polled, 1 s before a retry) and the scheduler's for folder
// creations (16 ms, not polled, 100 ms): a folder creation is short and the files under
// it wait for it, so it is looked at often, yet not so often that the waiting thread
// costs anything. Either looks at once when the task's transfer ends.
inline constexpr BackupRunPace kPoolPace{200, true, 1000};
inline constexpr BackupRunPace kSchedulerPace{16, false, 100};

// Runs the task's cycle on the calling thread (InitRunState, PrepareRun, Run, the polls, the
// outcome, the retries) and ends with its Commit; the task's final state is in its record.
// stop, set by another thread, cuts the waits short (the task must have been asked to pause).
int RunBackupTask(CAutoBackupTask& task, plat::Clock& clock, const BackupRunPace& pace, plat::Event& stop);
