#pragma once

#include <string>

#include "Database/CConfigT.h"
#include "Database/CTaskElementT.h"
#include "Database/CTaskItemT.h"

// The user store of one account, user.db: T_TASK_ITEM, T_TASK_ELEMENT and T_CONFIG over one
// connection (the shared CSqliteTool base). Reach a table through its base, e.g.
// static_cast<CConfigT&>(*db).Select(item).
class CUserDB : public CTaskItemT, public CTaskElementT, public CConfigT {
 public:
  // Opens the file (UTF-8 path, created when missing) unless open; then, each time, sets
  // the store's pragmas (write-ahead log with synchronous NORMAL, 8000 cache pages, temp
  // tables in memory, case-sensitive LIKE), checkpoints the log and creates or extends the
  // tables. False only when the file cannot be opened.
  bool OpenDB(const std::string& path);
};
