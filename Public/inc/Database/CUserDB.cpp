#include "Database/CUserDB.h"

#include <sqlite3.h>

bool CUserDB::OpenDB(const std::string& path) {
  if (!Open(path)) return false;
  ExecSql("PRAGMA cache_size = 8000;");
  ExecSql("PRAGMA default_cache_size=8000;");
  ExecSql("PRAGMA synchronous = NORMAL;");  // safe under WAL: a crash loses at most the last commits
  ExecSql("PRAGMA auto_vacuum = 0;");
  ExecSql("PRAGMA temp_store = MEMORY;");
  ExecSql("PRAGMA case_sensitive_like=1;");
  if (ExecSql("PRAGMA journal_mode = WAL;")) {
    auto lock = LockStatement();
    sqlite3_wal_checkpoint(m_pDB, nullptr);
  }
  CTaskItemT::CreateTable();
  CTaskElementT::CreateTable();
  CConfigT::CreateTable();
  return true;
}
