#pragma once

#include "Transport/Records/TaskRecords.h"

// What a transfer task does, derived from its element when the task is set up.
enum TaskKind {
  TASK_KIND_FILE_UPLOAD = 1,
  TASK_KIND_FILE_DOWNLOAD = 2,
  TASK_KIND_LOCAL_FOLDER = 3,  // a folder created on this computer
  TASK_KIND_CLOUD_FOLDER = 4,  // a folder created in the cloud
  TASK_KIND_INC_UPLOAD = 5,    // an edited file sent as a delta
  TASK_KIND_NOT_SET = 6,
};

inline bool IsFileKind(int kind) {
  return kind == TASK_KIND_FILE_UPLOAD || kind == TASK_KIND_FILE_DOWNLOAD || kind == TASK_KIND_INC_UPLOAD;
}

inline bool IsFolderKind(int kind) { return kind == TASK_KIND_LOCAL_FOLDER || kind == TASK_KIND_CLOUD_FOLDER; }

// The kind of the task that carries out element.
inline int TaskKindOf(const TaskElementRecord& element) {
  if (element.Upload == 1) {
    if (element.IsDirectory == 1) return TASK_KIND_CLOUD_FOLDER;
    return element.Conflict == CONFLICT_INC_UPLOAD ? TASK_KIND_INC_UPLOAD : TASK_KIND_FILE_UPLOAD;
  }
  if (element.Upload == 0 && element.IsDirectory == 1) return TASK_KIND_LOCAL_FOLDER;
  return TASK_KIND_FILE_DOWNLOAD;
}
