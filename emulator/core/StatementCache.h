#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SqlStatement.h"
#include "core/SqlValue.h"

namespace emu {

// The prepared statements of one connection by their SQL text, so that a statement run
// again is not compiled again. A statement that fails to prepare is not kept (its table may
// come later). Past kLimit statements the cache starts anew. Used under the store lock only;
// Clear before the connection closes.
class StatementCache {
 public:
  static constexpr std::size_t kLimit = 256;

  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement of that text on db, compiled on first use; the cache owns it until Clear.
  int Find(sqlite3* db, const std::string& sql, SqlStatement** statement);
  void Clear() { statements_.clear(); }

 private:
  std::unordered_map<std::string, std::unique_ptr<SqlStatement>> statements_;
};

}  // namespace emu
