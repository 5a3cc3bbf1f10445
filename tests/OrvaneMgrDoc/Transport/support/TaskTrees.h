#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Transport/Records/TaskRecords.h"

// Records of small task items for the engine's tests. Paths use "\" between folders, as
// the elements carry them.
TaskElementRecord FileElement(int taskItemId, int taskIndex, const std::wstring& path, const std::wstring& name,
                              std::int64_t size);
TaskElementRecord FolderElement(int taskItemId, int taskIndex, const std::wstring& path, const std::wstring& name,
                                int pendingFiles);
// A waiting item of the elements, by TaskIndex; named after the first one, its TotalSize
// the sum of the files, a folder item when the first one is a folder.
QueuedTaskItem QueuedItem(int taskItemId, const std::vector<TaskElementRecord>& elements);
