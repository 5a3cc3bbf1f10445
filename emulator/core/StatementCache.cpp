#include "core/StatementCache.h"

namespace emu {

int StatementCache::Run(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params,
                        std::vector<SqlRow>* rows) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    auto statement = std::make_unique<SqlStatement>(db, sql);
    if (int rc = statement->Status()) return rc;
    if (statements_.size() >= kLimit) statements_.clear();
    found = statements_.emplace(sql, std::move(statement)).first;
  }
  return found->second->Run(params, rows);
}

}  // namespace emu
