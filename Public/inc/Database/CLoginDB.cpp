/*
 * Opens the account store's file, makes sure its table exists, then rewrites any clear secrets in
 * it.
 */
#include "Database/CLoginDB.h"

bool CLoginDB::OpenDB(const std::string& path, const OlderPasswordOpener& openOlder) {
  if (!Open(path)) return false;
  CreateTable();
  ProtectClearSecrets(openOlder);
  return true;
}
