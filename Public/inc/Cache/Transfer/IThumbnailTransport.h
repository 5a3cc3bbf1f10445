#pragma once

struct tagTaskInfo;

// Starts thumbnail downloads for the thumbnail manager: the flat API's downloadFile, which
// adds the account's access token to the request, or a fake in tests.
class IThumbnailTransport {
 public:
  virtual ~IThumbnailTransport() = default;
  // Starts the download of task->m_strUrl into the task's file; 0 when started. A started
  // task is the transfer layer's until its finished event is set; one that did not start
  // is left to the caller at once.
  virtual int StartDownload(tagTaskInfo* task) = 0;
};
