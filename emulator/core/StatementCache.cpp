/*
 * Looks statements up by their exact SQL text and compiles one on a miss.
 */
#include "core/StatementCache.h"

namespace emu {

int StatementCache::Find(sqlite3* db, const std::string& sql, SqlStatement** statement) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    auto made = std::make_unique<SqlStatement>(db, sql);
    if (int rc = made->Status()) return rc;
    // Clearing destroys the statements handed out before, so use a pointer from Find before the
    // next call.
    if (statements_.size() >= kLimit) statements_.clear();
    found = statements_.emplace(sql, std::move(made)).first;
  }
  *statement = found->second.get();
  return 0;
}

}  // namespace emu
