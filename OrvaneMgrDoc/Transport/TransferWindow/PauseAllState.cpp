/*
 * Counts items by state to decide the pause-all entry.
 */
#include "Transport/TransferWindow/PauseAllState.h"

PauseAllState PauseAllStateOf(const std::vector<TaskItemRecord>& unfinished) {
  int active = 0;
  int paused = 0;
  for (const TaskItemRecord& item : unfinished) {
    if (item.State == TASK_STATE_WAITING || item.State == TASK_STATE_RUNNING) ++active;
    if (item.State == TASK_STATE_PAUSED) ++paused;
  }
  // Two paused and one running give {false, true}; an empty list gives {false, false}.
  return {paused > 0 && active == 0, active + paused > 0};
}
