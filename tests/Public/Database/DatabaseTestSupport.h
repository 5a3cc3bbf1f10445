#pragma once

#include <string>

#include "Database/CUserDB.h"

namespace dbtest {

// The output of the sqlite3 command running sql on the file, without the last newline;
// fails the test when the command fails.
std::string Sqlite(const std::string& db, const std::string& sql);

// A table's column names in their stored order, comma separated.
std::string Columns(const std::string& db, const std::string& table);

// A user store whose connection tests may query directly.
class UserStore : public CUserDB {
 public:
  // One value of a query on the store's own connection ("" for none).
  std::string QueryText(const char* sql);
};

}  // namespace dbtest
