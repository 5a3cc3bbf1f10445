#pragma once

#include <vector>

#include "Transport/Records/TaskRecords.h"

// What the tray's pause-all or start-all entry offers, from the unfinished items.
struct PauseAllState {
  bool allPaused = false;  // some item is paused and none waits or runs: the entry starts all
  bool enabled = false;    // some item waits, runs or is paused
};

PauseAllState PauseAllStateOf(const std::vector<TaskItemRecord>& unfinished);
