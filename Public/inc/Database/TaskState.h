#pragma once

// The state of a transfer task item or element, as stored in TASK_STATE.
enum TaskState {
  TASK_STATE_WAITING = 0,
  TASK_STATE_RUNNING = 1,
  TASK_STATE_PAUSED = 2,
  TASK_STATE_DELETED = 3,       // cancelled by the user
  TASK_STATE_DONE = 4,
  TASK_STATE_FAILED_RETRY = 5,  // failed, retry pending
  TASK_STATE_FAILED = 6,        // failed for good
  TASK_STATE_ANALYSING = 7,     // a folder still being expanded into elements
  TASK_STATE_NEW = 8,           // a fresh record before any state is set
};
