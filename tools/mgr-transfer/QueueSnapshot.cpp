/*
 * Works out from the stored rows which items the start-up restore will bring back, and which of
 * those were waiting or running. Each item is judged by its state and then by its elements, so one
 * with nothing open is left out.
 */
#include "QueueSnapshot.h"

#include <algorithm>

#include "Database/CUserDB.h"
#include "Transport/TransportManager/ElementRules.h"

namespace {

bool Interrupted(int state) { return state == TASK_STATE_WAITING || state == TASK_STATE_RUNNING; }

// An element a restart takes up again: not deleted, not done and, for a failed item, not
// failed for good.
bool Open(const tagTaskElementInfo& row, bool failedItem) {
  if (row.TASK_STATE == TASK_STATE_DELETED || row.TASK_STATE == TASK_STATE_DONE) return false;
  return !failedItem || !IsFinalFailure(row.FAIL_DESCRIPTION);
}

bool Restorable(CUserDB& store, const tagTaskItemInfo& item) {
  if (item.TASK_STATE == TASK_STATE_ANALYSING) {
    // For an item cut off while being listed, a stored first element is enough; the element's
    // state is not looked at.
    tagTaskElementInfo first;
    first.TASK_ITEM_ID = item.TASK_ITEM_ID;
    return static_cast<ITaskElementT&>(store).GetFirstElement(first);
  }
  const bool failed = item.TASK_STATE == TASK_STATE_FAILED_RETRY;
  if (!failed && !Interrupted(item.TASK_STATE) && item.TASK_STATE != TASK_STATE_PAUSED) return false;
  std::vector<tagTaskElementInfo> elements;
  if (!static_cast<ITaskElementT&>(store).GetNotDeletedByTaskItem(elements, item.TASK_ITEM_ID)) return false;
  // An item without element rows yields false here, as any_of does on an empty range.
  return std::any_of(elements.begin(), elements.end(), [failed](const auto& row) { return Open(row, failed); });
}

}  // namespace

bool QueueSnapshot::Read(CUserDB& store, QueueSnapshot* snapshot) {
  std::vector<tagTaskItemInfo> items;
  // A failed read leaves the caller's snapshot untouched.
  if (!static_cast<ITaskItemT&>(store).GetAll(items)) return false;
  *snapshot = {};
  for (const tagTaskItemInfo& item : items) {
    if (!Restorable(store, item)) continue;
    snapshot->restored.push_back(item.TASK_ITEM_ID);
    if (Interrupted(item.TASK_STATE)) snapshot->interrupted.push_back(item.TASK_ITEM_ID);
  }
  return true;
}
