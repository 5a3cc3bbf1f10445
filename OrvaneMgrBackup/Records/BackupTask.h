#pragma once

#include "Database/Backup/BackupTaskInfo.h"

// The engine's task record: a row of T_BACKUP_TASK with the working values of its task.
using tagBackupTask = tagBackupTaskInfo;

enum BackupTaskType { BACKUP_TASK_UPLOAD = 1, BACKUP_TASK_INC_UPLOAD = 2, BACKUP_TASK_DIR = 3 };

enum BackupTaskState {
  BACKUP_TASK_FRESH = -1,
  BACKUP_TASK_WAITING = 0,
  BACKUP_TASK_RUNNING = 1,
  BACKUP_TASK_DONE = 2,
  BACKUP_TASK_RETRY = 3,
  BACKUP_TASK_PAUSED = 4,
  BACKUP_TASK_CANCELLED = 5,
  BACKUP_TASK_FAILED = 6,
};

// The MD5 of an empty file, as the service writes it.
inline constexpr wchar_t kEmptyFileMd5[] = L"D41D8CD98F00B204E9800998ECF8427E";

// The item's full local path, the key of the folder's task maps.
inline std::wstring TaskKey(const tagBackupTask& task) { return task.LOCAL_PATH + task.FILE_NAME; }
