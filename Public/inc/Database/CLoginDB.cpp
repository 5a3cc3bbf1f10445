#include "Database/CLoginDB.h"

bool CLoginDB::OpenDB(const std::string& path) {
  if (!Open(path)) return false;
  CreateTable();
  ProtectClearSecrets();
  return true;
}
