#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "Transport/Records/TaskRecords.h"

// A refresh thread's latest copy of a task table, waiting for the window's thread. A newer
// copy replaces one not yet taken, so a busy window never gets a backlog; the thread tells
// the window (posts) only when the slot was empty. Neither side ever waits for the other:
// the lock is a leaf, held only to move the rows in or out. Any thread.
class PendingRows {
 public:
  // Leaves rows for the window; true when no rows were waiting (the caller posts then).
  bool Put(std::vector<TaskItemRecord> rows);
  // The waiting rows, taken out; nullopt when none wait.
  std::optional<std::vector<TaskItemRecord>> Take();

 private:
  std::mutex lock_;
  std::optional<std::vector<TaskItemRecord>> rows_;
};
