#include "Records/StartEvent.h"

#include <algorithm>

bool MergeStartEvent(std::deque<AutoBackupStartEvent>& queue, const AutoBackupStartEvent& event) {
  const bool listed = event.nStartType == 2 || event.nStartType == 4;
  if (listed && event.vecBackupDir.empty()) return false;
  auto queued = std::find_if(queue.begin(), queue.end(),
                             [&](const AutoBackupStartEvent& e) { return e.nStartType == event.nStartType; });
  if (queued == queue.end()) {
    queue.push_back(event);
  } else if (listed) {
    std::vector<std::wstring>& paths = queued->vecBackupDir;
    for (const std::wstring& path : event.vecBackupDir) {
      if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
  }
  return true;
}
