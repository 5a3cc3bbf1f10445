#pragma once

#include <string>

struct TaskEvent;
struct TaskEventEntry;

// The operations that turn a request's entries into task items. The task-event thread
// calls all but the last; the directory-download thread calls
// CreateDownloadDirLoadDataTaskItem. Each logs its own failure; the threads go on with the
// next entry whatever they answer.
class ITaskItemCreator {
 public:
  virtual ~ITaskItemCreator() = default;

  virtual bool CreateUploadFileTaskItem(const TaskEvent& event, const std::wstring& localPath) = 0;
  virtual bool CreateUploadDirTaskItem(const TaskEvent& event, const std::wstring& localPath) = 0;
  virtual bool CreateIncUploadFileTaskItem(const TaskEvent& event) = 0;
  virtual bool CreateDownloadFileTaskItem(const TaskEvent& event, const TaskEventEntry& entry) = 0;
  // Files the folder in the directory-download table under a placeholder item.
  virtual bool InsertDirDownloadTaskEventMap(const TaskEvent& event, const TaskEventEntry& entry) = 0;
  virtual bool CreateWebTaskItems(const TaskEvent& event) = 0;
  // Lists the folder in the cloud and rebuilds the placeholder item taskItemId from it.
  virtual bool CreateDownloadDirLoadDataTaskItem(int taskItemId, const std::wstring& folderId) = 0;
};
