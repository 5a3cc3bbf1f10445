#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One folder or file of a transfer task event.
struct TaskEventRecord {
  std::int64_t size = 0;
  std::wstring localPath;
  std::wstring id;
  std::wstring parentId;
  std::wstring name;
  std::wstring digest;
  std::wstring cloudPath;
};

// A download or upload request as the transfer engine takes it over.
struct TaskEvent {
  int upload = 1;
  int kind = 0;
  int depth = 0;  // upload: levels of the receiving folder's catalogue path
  std::wstring destination;
  std::wstring sharePath;
  std::vector<TaskEventRecord> folders;
  std::vector<TaskEventRecord> files;
};

// The transfer of a shared item to cancel.
struct ShareDelRequest {
  int folder = 0;
  std::wstring localPath;
  std::wstring id;
  std::wstring name;
};
