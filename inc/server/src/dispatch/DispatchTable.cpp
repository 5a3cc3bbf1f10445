/*
 * Keeps all rows in one process-wide table behind a mutex. Find copies a shared pointer under the
 * lock, so a caller can run the row unlocked, and the row survives even if SetPortalRow replaces
 * it meanwhile.
 */
#include "server/src/dispatch/DispatchTable.h"

#include <map>
#include <mutex>

#include "server/src/dispatch/CallbackCode.h"

namespace {

struct Table {
  std::mutex lock;
  std::map<int, std::shared_ptr<const DispatchRow>> rows;
  std::shared_ptr<const DispatchRow> portal;
};

// Made on first use, so that rows added by other units' static objects find it ready.
Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

bool CDispatchTable::AddRow(int code, DispatchRow row) {
  // Portal codes are refused because Find answers them from the portal row and would not look in
  // the map.
  if (!row || IsPortalCode(code)) return false;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  return t.rows.try_emplace(code, std::make_shared<const DispatchRow>(std::move(row))).second;
}

bool CDispatchTable::AddRows(std::initializer_list<std::pair<int, DispatchRow>> rows) {
  bool all = true;
  // AddRow stands left of && so that one refused row does not keep the later ones from being
  // added.
  for (const auto& [code, row] : rows) all = AddRow(code, row) && all;
  return all;
}

void CDispatchTable::SetPortalRow(DispatchRow row) {
  auto shared = row ? std::make_shared<const DispatchRow>(std::move(row)) : nullptr;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  t.portal = std::move(shared);
}

std::shared_ptr<const DispatchRow> CDispatchTable::Find(int code) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  if (IsPortalCode(code)) return t.portal;
  auto it = t.rows.find(code);
  return it == t.rows.end() ? nullptr : it->second;
}
