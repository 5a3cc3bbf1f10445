#pragma once

#include <memory>
#include <string>

#include "server/src/task/TaskInfo.h"

// One preview picture to fetch. The caller makes it; CPhotoDown::Download takes it and frees
// it when the request ends.
struct PhotoDownRequest {
  std::wstring contentId;  // also the file name stem: letters, digits, '_' and '-' only
  std::wstring name;       // the photo's file name, for the log
  std::wstring url;        // the preview picture's address; empty: asked of the service
  std::wstring idPath;     // the photo's catalogue id path, sent when the address is asked for
  std::unique_ptr<tagTaskInfo> task;  // the running transfer; null before it starts
  bool cancelled = false;  // stopped while its content record was being asked for
};
