#pragma once

// The state of a bound folder (BACKUP_STATE).
enum BackupDirState {
  DIR_STATE_NEW = 0,         // not yet served
  DIR_STATE_BACKING_UP = 1,  // waiting tasks are served
  DIR_STATE_DONE = 2,
  DIR_STATE_FAILURES = 3,  // done with failures
  DIR_STATE_PAUSED = 4,
  DIR_STATE_CANCELLING = 5,  // being unbound
  DIR_STATE_CLOUD_SCAN = 6,  // waiting for or in the cloud scan
  DIR_STATE_LOCAL_SCAN = 7,
};

// The window's display state of a folder state (0 partial failure, 1 done, 2 paused,
// 3 analysing, 4 backing up); states outside 0 to 7 show as done.
int ConvertDirState(int state);
