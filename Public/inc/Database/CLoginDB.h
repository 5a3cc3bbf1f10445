#pragma once

#include <string>

#include "Database/CLoginT.h"

// The account store, account.db: T_ACCOUNT on a connection of its own.
class CLoginDB : public CLoginT {
 public:
  // Opens the file (UTF-8 path, created when missing) unless open, creates or extends the
  // table and rewrites secrets kept unprotected by older versions, opening older passwords
  // with openOlder (ProtectClearSecrets). False only when the file cannot be opened.
  bool OpenDB(const std::string& path, const OlderPasswordOpener& openOlder = {});
};
