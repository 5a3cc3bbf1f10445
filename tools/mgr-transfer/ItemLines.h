#pragma once

#include <cstdint>
#include <string>

struct TaskItemRecord;
struct tagTaskItemInfo;

// A task item as the tool prints it.
struct ItemView {
  int id = 0;
  int upload = 0;
  int isDirectory = 0;
  int state = 0;
  std::int64_t done = 0;
  std::int64_t total = 0;
  std::wstring name;

  static ItemView Of(const TaskItemRecord& item);
  static ItemView Of(const tagTaskItemInfo& row);
};

// "ID KIND STATE DONE TOTAL NAME\n": KIND upload-file, upload-folder, download-file or
// download-folder; STATE waiting, running, paused, deleted, done, failed, listing or new;
// DONE and TOTAL in bytes; NAME the local path as the item holds it.
std::string ItemLine(const ItemView& item);

// What failed in an item, from its element: the local path as the element names it and the
// stored reason.
struct FailureView {
  std::wstring path;
  std::wstring reason;
};

// "  failed: PATH: REASON\n", indented below the item's line.
std::string FailureLine(const FailureView& failure);
