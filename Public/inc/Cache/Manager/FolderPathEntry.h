#pragma once

#include <cstdint>
#include <string>

// One level of the cache's navigation path, root first. Cache thread only.
struct FolderPathEntry {
  std::wstring Id;
  std::wstring Name;  // empty until the folder's row was read
  std::wstring Path;  // the folder row's Path
  std::int32_t dbRead = 0;         // 1 once the children were read from Cache.db for this visit
  std::int32_t listRequested = 0;  // 1 once a server listing was started for this visit
  std::int32_t virtualFolder = 0;  // 1: entering inserts a minimal row when the folder has none
  std::int64_t queryTime = 0;      // copy of the folder row's QueryTime
};
