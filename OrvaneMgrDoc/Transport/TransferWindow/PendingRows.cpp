/*
 * Hands the newest row set between threads through one locked slot.
 */
#include "Transport/TransferWindow/PendingRows.h"

bool PendingRows::Put(std::vector<TaskItemRecord> rows) {
  std::lock_guard<std::mutex> hold(lock_);
  const bool wasEmpty = !rows_.has_value();
  rows_ = std::move(rows);
  return wasEmpty;
}

std::optional<std::vector<TaskItemRecord>> PendingRows::Take() {
  std::lock_guard<std::mutex> hold(lock_);
  std::optional<std::vector<TaskItemRecord>> taken = std::move(rows_);
  // A moved-from optional still holds a value; without this reset Put would not see the slot as
  // empty again.
  rows_.reset();
  return taken;
}
