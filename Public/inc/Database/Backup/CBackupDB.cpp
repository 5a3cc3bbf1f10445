#include "Database/Backup/CBackupDB.h"

#include <sqlite3.h>

#include "Log/Log.h"

bool CBackupDB::InitDatabase(const std::string& path) {
  if (!Open(path)) return false;
  ExecSql("PRAGMA cache_size = 8000;");
  ExecSql("PRAGMA default_cache_size=8000;");
  ExecSql("PRAGMA synchronous = NORMAL;");  // safe under WAL: a crash loses at most the last commits
  ExecSql("PRAGMA auto_vacuum = 0;");
  ExecSql("PRAGMA temp_store = MEMORY;");
  ExecSql("PRAGMA case_sensitive_like=1;");
  if (!ExecSql("PRAGMA journal_mode = WAL;")) {
    MGR_LOG(CLog::kError, L"CBackupDB::InitDatabase", L"Set journal_mode as WAL fail!");
  } else {
    auto lock = LockStatement();
    const int rc = sqlite3_wal_checkpoint(m_pDB, nullptr);
    if (rc != SQLITE_OK)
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
