#include "Database/Backup/CBackupDB.h"

#include <sqlite3.h>

#include "Database/CStatement.h"
#include "Log/Log.h"

bool CBackupDB::InitDatabase(const std::string& path) {
  if (!Open(path)) return false;
  const int rc = UseStoreSettings();
  if (rc == kNoWriteAheadLog) {
    MGR_LOG(CLog::kError, L"CBackupDB::InitDatabase", L"Set journal_mode as WAL fail!");
  } else if (rc != SQLITE_OK) {
    MGR_LOG(CLog::kError, L"CBackupDB::InitDatabase", L"Sqlite checkPoint Exec fail. errCode = %d", rc);
  }
  CConfigT::CreateTable();
  CBackupLocalT::CreateTable();
  CBackupRemoteT::CreateTable();
  CBackupDirT::CreateTable();
  CBackupTaskT::CreateTable();
  CreateEDDirMapTable();
  CreateEDRemoteTable();
  CreateEDTaskTable();
  UpgradeSchema();
  return true;
}

int CBackupDB::SchemaVersion() {
  CStatement st(*this, u"PRAGMA user_version");
  return st.Step() == SQLITE_ROW ? st.Int(0) : -1;
}

// Each step runs in a transaction with the raise of the version: a file is either upgraded
// or left as it was, and an upgraded one is never upgraded twice.
void CBackupDB::UpgradeSchema() {
  const int version = SchemaVersion();
  if (version < 0 || version >= kSchemaVersion) return;
  if (!Begin()) return;
  if (AddStampColumns() && ExecStatement(u"PRAGMA user_version = 1")) {
    Commit();
  } else {
    MGR_LOG(CLog::kError, L"CBackupDB::InitDatabase", L"Upgrade autoBackup.db to version %d fail!", kSchemaVersion);
    Rollback();
  }
}
