#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "server/src/dispatch/DispatchReply.h"

// What the dispatcher does with one reply of an operation: build the result record, parse,
// call back (DispatchRows.h builds the usual forms). A row runs on an engine thread, outside
// every lock of the dispatcher, possibly on several threads at once; an exception it lets
// out is caught and logged by the dispatcher.
using DispatchRow = std::function<void(const DispatchReply& reply)>;

// The dispatcher's table: one row per operation code, and one hand-off row for all portal
// codes (6000 to 6999). A service class adds the rows of its operations when the library
// loads, from its own source file (so that the rows come with the class):
//
//   static const bool kRows = CDispatchTable::AddRows({
//       {EN_CATALOG_LS, RecordRow<RowForm{.userData = UserData::Record}>(&CICatalog::ParseGetDiskRet)},
//   });
//
// Rows stay for the life of the process. Any thread may add and look up; no lock of the
// table is held while a row runs.
class CDispatchTable {
 public:
  // False, with the table unchanged, when the code has a row already, is a portal code or
  // the row is empty.
  static bool AddRow(int code, DispatchRow row);
  // Adds each row as AddRow does; true when all were added.
  static bool AddRows(std::initializer_list<std::pair<int, DispatchRow>> rows);
  // The hand-off of the portal codes, set by the portal log-in class; replaces an earlier
  // one. An empty row removes it.
  static void SetPortalRow(DispatchRow row);
  // The row of a code (the hand-off for a portal code); null when there is none.
  static std::shared_ptr<const DispatchRow> Find(int code);
};
