/*
 * Merges a start event into the queue so that a type already waiting is not queued a second time.
 * The path list matters only for types 2 and 4.
 */
#include "Records/StartEvent.h"

#include <algorithm>

namespace {

bool Listed(const AutoBackupStartEvent& event) { return event.nStartType == 2 || event.nStartType == 4; }

}  // namespace

bool IsValidStartEvent(const AutoBackupStartEvent& event) { return !Listed(event) || !event.vecBackupDir.empty(); }

bool MergeStartEvent(std::deque<AutoBackupStartEvent>& queue, const AutoBackupStartEvent& event) {
  if (!IsValidStartEvent(event)) return false;
  const bool listed = Listed(event);
  auto queued = std::find_if(queue.begin(), queue.end(),
                             [&](const AutoBackupStartEvent& e) { return e.nStartType == event.nStartType; });
  if (queued == queue.end()) {
    queue.push_back(event);
  } else if (listed) {
    std::vector<std::wstring>& paths = queued->vecBackupDir;
    // Queued paths a, b merged with b, c give a, b, c; the paths already waiting keep their order.
    for (const std::wstring& path : event.vecBackupDir) {
      if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
  }
  return true;
}
