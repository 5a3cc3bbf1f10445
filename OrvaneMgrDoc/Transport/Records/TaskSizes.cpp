/*
 * Lowers the two sums independently, each guarded against a subtraction below zero: a TotalSize of
 * 100 stays 100 when the element claims 150.
 */
#include "Transport/Records/TaskSizes.h"

std::int64_t RemoveElementSizes(TaskItemRecord& item, const TaskElementRecord& element) {
  if (element.IsDirectory != 0) return 0;
  std::int64_t fell = 0;
  if (item.TotalSize >= element.TotalSize) {
    item.TotalSize -= element.TotalSize;
    fell = element.TotalSize;
  }
  if (item.CompletedSize > element.CompletedSize) {
    item.CompletedSize -= element.CompletedSize;
  } else {
    item.CompletedSize = 0;
  }
  return fell;
}
