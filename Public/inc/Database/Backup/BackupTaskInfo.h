#pragma once

#include <cstdint>
#include <string>
#include <tuple>

// One upload task of the backup engine: a row of T_BACKUP_TASK plus the working values of the
// task that carries it (try count, catalogue level, step bytes, speed text), which the table
// neither stores nor reads. States: -1 fresh (and the local scan's mark), 0 waiting,
// 1 running, 2 done, 3 retry pending, 4 paused, 5 cancelled, 6 failed for good; 2 and 6 are
// final.
struct tagBackupTaskInfo {
  int ID = 0;
  int TASK_TYPE = 0;  // 1 full upload, 2 incremental upload, 3 cloud folder
  int TASK_STATE = -1;
  int TryCount = 0;
  int CatalogLevel = 0;
  std::int64_t TOTAL_SIZE = 0;
  std::int64_t COMPLETED_SIZE = 0;
  std::int64_t StepBytes = 0;   // bytes the current progress step adds
  std::int64_t BEGIN_TIME = 0;  // seconds since 1970
  std::int64_t END_TIME = 0;
  std::wstring BACKUP_DIR;  // the bound folder the task belongs to
  std::wstring FILE_ID;
  std::wstring PARENT_ID;
  std::wstring FILE_NAME;
  std::wstring LOCAL_PATH;  // the item's local folder, ending in '/'
  std::wstring REMOTE_PATH;
  std::wstring MD5;
  std::wstring FILE_ETAG;
  std::wstring FILE_VERSION;
  std::wstring TASK_ID;
  std::wstring TASK_URL;
  std::wstring FAIL_DESCRIPTION;
  std::wstring MODIFYTIME;
  std::wstring SpeedText;
};

// Whether two records make the same row of T_BACKUP_TASK: every stored column, ID too, is
// equal (the working values are not stored).
inline bool SameStoredRow(const tagBackupTaskInfo& a, const tagBackupTaskInfo& b) {
  const auto stored = [](const tagBackupTaskInfo& t) {
    return std::tie(t.ID, t.TASK_TYPE, t.TASK_STATE, t.TOTAL_SIZE, t.COMPLETED_SIZE, t.BEGIN_TIME, t.END_TIME,
                    t.BACKUP_DIR, t.FILE_ID, t.PARENT_ID, t.FILE_NAME, t.LOCAL_PATH, t.REMOTE_PATH, t.MD5, t.FILE_ETAG,
                    t.FILE_VERSION, t.TASK_ID, t.TASK_URL, t.FAIL_DESCRIPTION, t.MODIFYTIME);
  };
  return stored(a) == stored(b);
}
