/*
 * Opens the store and prepares its tables, whose results are ignored because CreateTable reports
 * false on existing ones.
 */
#include "Database/CUserDB.h"

bool CUserDB::OpenDB(const std::string& path) {
  if (!Open(path)) return false;
  UseStoreSettings();
  CTaskItemT::CreateTable();
  CTaskElementT::CreateTable();
  CConfigT::CreateTable();
  return true;
}
