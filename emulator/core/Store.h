#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/SqlValue.h"
#include "core/StatementCache.h"
#include "plat/CriticalSection.h"

namespace emu {

// The emulator's SQLite state. Each family owns its tables through numbered schema steps;
// table schema_version keeps, per family, how many of its steps a database has had.
//
// Every call takes the store lock, which is re-entrant (a Transaction body may call Exec
// and Query) and is the innermost lock of the emulator: hold no other lock inside a
// Transaction body. Statements are compiled once per SQL text and kept while the database
// is open. Failures are SQLite result codes; 0 is success.
class Store {
 public:
  Store() = default;
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int Open(const std::string& path);
  void Close();

  // Before Migrate. Step i (from 1) brings the family's tables to version i; released
  // steps never change, new ones are appended. A step may hold several statements.
  void AddSchema(const std::string& family, std::vector<std::string> steps);
  // Applies every missing step of every family in one transaction: all or nothing.
  int Migrate();
  int SchemaVersion(const std::string& family);

  // SQL text is the caller's constant; every value goes in through params.
  int Exec(const std::string& sql, const std::vector<SqlValue>& params = {});
  int Query(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows);
  // Runs body in one transaction; commits when it returns 0, rolls back otherwise.
  // Returns body's code, or the SQLite code of a failed BEGIN or COMMIT.
  int Transaction(const std::function<int()>& body);
  // Deletes every row of every family table; schemas and versions stay.
  int ClearAll();

  // Goes up before every statement that may write, every script and every rollback: what
  // was read at one generation is still what the database holds while the number stays.
  // Read it inside the Transaction that reads the data to pair the two.
  std::uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  struct Schema {
    std::string family;
    std::vector<std::string> steps;
  };

  int ApplySteps(const Schema& schema);
  int ExecScript(const std::string& sql);
  // control: BEGIN, COMMIT or ROLLBACK.
  int Run(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows, bool control);
  void Changing() { generation_.fetch_add(1, std::memory_order_acq_rel); }

  plat::CriticalSection lock_;
  sqlite3* db_ = nullptr;
  StatementCache statements_;
  std::vector<Schema> schemas_;
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace emu
