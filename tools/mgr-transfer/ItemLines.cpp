/*
 * Formats transfer items and failures as lines of text. The two Of functions bring a
 * TaskItemRecord and a tagTaskItemInfo row into the same ItemView, so ItemLine prints both alike.
 */
#include "ItemLines.h"

#include "Database/TaskItemInfo.h"
#include "Transport/Records/TaskRecords.h"
#include "plat/Text.h"

namespace {

const char* StateWord(int state) {
  switch (state) {
    case TASK_STATE_WAITING:
      return "waiting";
    case TASK_STATE_RUNNING:
      return "running";
    case TASK_STATE_PAUSED:
      return "paused";
    case TASK_STATE_DELETED:
      return "deleted";
    case TASK_STATE_DONE:
      return "done";
    // Both failure states print the same word, so the output does not tell them apart.
    case TASK_STATE_FAILED_RETRY:
    case TASK_STATE_FAILED:
      return "failed";
    case TASK_STATE_ANALYSING:
      return "listing";
    // A state without a case above also ends up as "new".
    default:
      return "new";
  }
}

}  // namespace

ItemView ItemView::Of(const TaskItemRecord& item) {
  // The values are matched by position. The completed size must stay ahead of the total, as a swap
  // could go unnoticed by the compiler.
  return {item.TaskItemId, item.Upload, item.IsDirectory, item.State, item.CompletedSize, item.TotalSize,
          item.TaskName};
}

ItemView ItemView::Of(const tagTaskItemInfo& row) {
  return {row.TASK_ITEM_ID, row.UPLOAD,         row.IS_DIRECTORY, row.TASK_STATE, row.COMPLETED_SIZE,
          row.TOTAL_SIZE,   row.TASK_NAME};
}

// Item 7, an upload of a file, running with 10 of 200 done, gives "7 upload-file running 10 200
// a.txt".
std::string ItemLine(const ItemView& item) {
  const std::string kind = std::string(item.upload != 0 ? "upload-" : "download-") +
                           (item.isDirectory != 0 ? "folder" : "file");
  return std::to_string(item.id) + " " + kind + " " + StateWord(item.state) + " " + std::to_string(item.done) + " " +
         std::to_string(item.total) + " " + plat::ToUtf8(item.name) + "\n";
}

std::string FailureLine(const FailureView& failure) {
  return "  failed: " + plat::ToUtf8(failure.path) + ": " + plat::ToUtf8(failure.reason) + "\n";
}
