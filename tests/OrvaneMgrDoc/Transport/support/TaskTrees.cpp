/*
 * Builds element records with ids derived from their names and paths, and gathers them into a
 * waiting item.
 */
#include "TaskTrees.h"

TaskElementRecord FileElement(int taskItemId, int taskIndex, const std::wstring& path, const std::wstring& name,
                              std::int64_t size) {
  TaskElementRecord e;
  e.TaskItemId = taskItemId;
  e.TaskIndex = taskIndex;
  e.ElementPath = path;
  e.ElementName = name;
  e.ElementId = L"id-" + name;
  // Elements with the same path share a parent id.
  e.ParentId = L"parent-" + path;
  e.TotalSize = size;
  return e;
}

TaskElementRecord FolderElement(int taskItemId, int taskIndex, const std::wstring& path, const std::wstring& name,
                                int pendingFiles) {
  TaskElementRecord e = FileElement(taskItemId, taskIndex, path, name, 0);
  e.IsDirectory = 1;
  e.PendingFiles = pendingFiles;
  return e;
}

QueuedTaskItem QueuedItem(int taskItemId, const std::vector<TaskElementRecord>& elements) {
  QueuedTaskItem q;
  q.Item.TaskItemId = taskItemId;
  q.Item.State = TASK_STATE_WAITING;
  // An empty list leaves the name and folder flag at their defaults.
  if (!elements.empty()) {
    q.Item.TaskName = elements.front().ElementName;
    q.Item.IsDirectory = elements.front().IsDirectory;
  }
  for (const TaskElementRecord& e : elements) {
    // Indexes must differ: a repeated one replaces the earlier element, while both file sizes are
    // still added to the total.
    q.Queue[e.TaskIndex] = e;
    if (e.IsDirectory == 0) q.Item.TotalSize += e.TotalSize;
  }
  return q;
}
