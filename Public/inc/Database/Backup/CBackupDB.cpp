#include "Database/Backup/CBackupDB.h"

#include <sqlite3.h>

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
  return true;
}
