#pragma once

#include <string>
#include <string_view>

#include "Database/Backup/IBackupTaskT.h"
#include "Database/CSqliteTool.h"

// T_BACKUP_TASK on the store's connection: ID, TASK_TYPE, TASK_STATE, TOTAL_SIZE,
// COMPLETED_SIZE, BEGIN_TIME, END_TIME, BACKUP_DIR, FILE_ID, PARENT_ID, FILE_NAME,
// LOCAL_PATH, REMOTE_PATH, MD5, FILE_ETAG, FILE_VERSION, TASK_ID, TASK_URL,
// FAIL_DESCRIPTION, MODIFYTIME in this order. Times read as their lower 32 bits. Failed
// writes are logged. Any thread (see CSqliteTool).
class CBackupTaskT : public IBackupTaskT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool InsertTaskTable(tagBackupTaskInfo& task) override;
  bool UpdateTaskTable(const tagBackupTaskInfo& task) override;
  bool GetMaxTaskId(int& id) override;
  bool GetUnFinishTaskCount(const std::wstring& backupDir, int& count) override;
  bool DeleteTaskByPathLike(const std::wstring& path) override;
  bool SelectUnFinishTask(tagBackupTaskInfo& task) override;
  bool SetUnFinishTaskStateByBackupDir(const std::wstring& backupDir, int state) override;
  bool DeleteTaskByTaskState(const std::wstring& backupDir, int state) override;
  bool DeleteFinishTaskByBackupDir(const std::wstring& backupDir) override;
  bool GetFinishTaskSize(const std::wstring& backupDir, std::int64_t& size) override;

  // The folder's tasks in state into count; true when counted.
  bool CountTaskByState(const std::wstring& backupDir, int state, int& count);

  // The CREATE statement of a table with T_BACKUP_TASK's columns under that name.
  static std::u16string CreateTableSql(std::u16string_view table);
};
