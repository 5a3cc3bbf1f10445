#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Cache/Getters/FolderTreeNode.h"

// One file or folder of a transfer request.
struct TaskEventEntry {
  std::int64_t size = 0;   // downloads: size of the cloud file
  std::wstring localPath;  // uploads: full path of the local file or folder
  std::wstring id;         // downloads: cloud id
  std::wstring parentId;   // downloads: cloud id of the parent folder
  std::wstring name;       // downloads
  std::wstring digest;     // downloads: content digest of the cloud file
  std::wstring sharePath;  // downloads from the share or subscription area: the entry's path there
};

// One transfer request as the transfer engine takes it over; it owns its entries and tree.
struct TaskEvent {
  int Upload = 1;     // 1 upload, 0 download
  int bConflict = 0;  // origin and mode code (TaskConflict), carried into the items
  int desLevel = 0;   // uploads: level of the destination folder (root 1)
  std::wstring desPath;  // uploads: catalogue id of the cloud folder; downloads: local folder
  std::wstring shareId;  // id path of the shared folder the request comes from
  std::vector<TaskEventEntry> dirList;
  std::vector<TaskEventEntry> fileList;
  FolderTreeNode webTree;  // web requests only
};

// The transfer of a shared item to cancel.
struct ShareDelRequest {
  int folder = 0;
  std::wstring localPath;
  std::wstring id;
  std::wstring name;
};
