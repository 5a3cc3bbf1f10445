/*
 * Stores task items, the parents of the rows in T_TASK_ELEMENT, with one row for each
 * TASK_ITEM_ID. Writes bind a record's fields in placeholder order, and reads go through
 * ReadTaskItem, which expects the table's column order from SELECT * and from GetAll's list alike.
 * State 4 marks a finished item, and PauseRunning moves states 0 and 1 to 2. The methods here
 * leave the element rows alone, so a caller that removes items has to remove their elements as
 * well.
 */
#include "Database/CTaskItemT.h"

#include "Database/CStatement.h"
#include "Database/RowReads.h"

namespace {

// Columns from position `first` (0 with the id, 1 without) into info.
void ReadTaskItem(const CStatement& row, tagTaskItemInfo& info, int first = 0) {
  // The other positions are fixed whatever first is: TASK_NAME is at 1 in both cases. Passing 1
  // just leaves the record's id as it was.
  if (first == 0) info.TASK_ITEM_ID = row.Int(0);
  info.TASK_NAME = row.Text(1);
  info.DES_PATH = row.Text(2);
  info.TOTAL_SIZE = row.Size(3);
  info.COMPLETED_SIZE = row.Size(4);
  info.SPEED = row.Text(5);
  info.TASK_STATE = row.Int(6);
  info.TASK_PRIORITY = row.Int(7);
  info.UPLOAD = row.Int(8);
  info.IS_DIRECTORY = row.Int(9);
  info.BEGIN_TIME = row.Time(10);
  info.END_TIME = row.Time(11);
  info.CONFICT = row.Int(12);
  info.SHAREPATH = row.Text(13);
}

// Gives the row readers a two-argument function; a default argument is not part of a function's
// type, so ReadTaskItem itself would not fit.
void ReadTaskItemRow(const CStatement& row, tagTaskItemInfo& info) { ReadTaskItem(row, info); }

}  // namespace

// The result is that of the ALTER alone, so it is false on a file that already has SHAREPATH.
// Adding that column separately brings older tables to the same column order as new ones.
bool CTaskItemT::CreateTable() {
  ExecStatement(
      u"CREATE TABLE T_TASK_ITEM( TASK_ITEM_ID INTEGER PRIMARY KEY, TASK_NAME TEXT DEFAULT '', "
      u"DES_PATH TEXT DEFAULT '', TOTAL_SIZE INTEGER, COMPLETED_SIZE INTEGER, SPEED TEXT DEFAULT '', "
      u"TASK_STATE INTEGER, TASK_PRIORITY INTEGER, UPLOAD INTEGER, IS_DIRECTORY INTEGER, "
      u"BEGIN_TIME DATATIME, END_TIME DATATIME, CONFICT INTEGER )");
  return ExecStatement(u"ALTER TABLE T_TASK_ITEM ADD SHAREPATH TEXT DEFAULT ''");
}

// The caller chooses TASK_ITEM_ID. It is the primary key, so SQLite refuses a second row with the
// same id.
bool CTaskItemT::Insert(const tagTaskItemInfo& info) {
  CStatement st(*this,
                u"INSERT INTO T_TASK_ITEM( TASK_ITEM_ID, TASK_NAME, DES_PATH, TOTAL_SIZE, COMPLETED_SIZE, SPEED, "
                u"TASK_STATE, TASK_PRIORITY, UPLOAD, IS_DIRECTORY, BEGIN_TIME, END_TIME, CONFICT, SHAREPATH) "
                u"VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )");
  st.BindAll(info.TASK_ITEM_ID, info.TASK_NAME, info.DES_PATH, info.TOTAL_SIZE, info.COMPLETED_SIZE, info.SPEED,
             info.TASK_STATE, info.TASK_PRIORITY, info.UPLOAD, info.IS_DIRECTORY, info.BEGIN_TIME, info.END_TIME,
             info.CONFICT, info.SHAREPATH);
  return st.Run();
}

bool CTaskItemT::GetAll(std::vector<tagTaskItemInfo>& list) {
  CStatement st(*this,
                u"SELECT TASK_ITEM_ID, TASK_NAME, DES_PATH, TOTAL_SIZE, COMPLETED_SIZE, SPEED, TASK_STATE, "
                u"TASK_PRIORITY, UPLOAD, IS_DIRECTORY, BEGIN_TIME, END_TIME, CONFICT, SHAREPATH FROM T_TASK_ITEM");
  return dbrows::AppendRows(st, list, ReadTaskItemRow);
}

// Writes every column but the id, so info has to be a complete record; UpdateState changes the
// state alone.
bool CTaskItemT::Update(const tagTaskItemInfo& info) {
  CStatement st(*this,
                u"UPDATE T_TASK_ITEM SET TASK_NAME = ?, DES_PATH = ?, TOTAL_SIZE = ?, COMPLETED_SIZE = ?, SPEED = ?, "
                u"TASK_STATE = ?, TASK_PRIORITY = ?, UPLOAD = ?, IS_DIRECTORY = ?, BEGIN_TIME = ?, END_TIME = ?, "
                u"CONFICT = ?, SHAREPATH = ? WHERE TASK_ITEM_ID = ?");
  st.BindAll(info.TASK_NAME, info.DES_PATH, info.TOTAL_SIZE, info.COMPLETED_SIZE, info.SPEED, info.TASK_STATE,
             info.TASK_PRIORITY, info.UPLOAD, info.IS_DIRECTORY, info.BEGIN_TIME, info.END_TIME, info.CONFICT,
             info.SHAREPATH, info.TASK_ITEM_ID);
  return st.Run();
}

bool CTaskItemT::GetByState(std::vector<tagTaskItemInfo>& list, tagTaskItemInfo& info) {
  CStatement st(*this, u"SELECT * FROM T_TASK_ITEM WHERE TASK_STATE = ?");
  st.BindAll(info.TASK_STATE);
  return dbrows::AppendRowsVia(st, list, info, ReadTaskItemRow);
}

bool CTaskItemT::GetById(tagTaskItemInfo& info) {
  CStatement st(*this, u"SELECT * FROM T_TASK_ITEM WHERE TASK_ITEM_ID = ?");
  st.BindAll(info.TASK_ITEM_ID);
  // The id was the filter, so the record already holds it and the reader skips that column.
  return dbrows::ReadEachRow(st, info, [](const CStatement& row, tagTaskItemInfo& out) { ReadTaskItem(row, out, 1); });
}

bool CTaskItemT::DeleteAll() { return ExecStatement(u"DELETE FROM T_TASK_ITEM"); }

bool CTaskItemT::GetMaxId(tagTaskItemInfo& info) {
  CStatement st(*this, u"SELECT max(TASK_ITEM_ID) FROM T_TASK_ITEM");
  // An empty table still gives one row, holding NULL; no row at all means that the statement
  // failed.
  if (st.Step() != SQLITE_ROW) return false;
  info.TASK_ITEM_ID = st.Int(0);
  return true;
}

bool CTaskItemT::GetFinished(std::vector<tagTaskItemInfo>& list) {
  CStatement st(*this, u"SELECT * FROM T_TASK_ITEM WHERE TASK_STATE = 4 ORDER BY END_TIME DESC LIMIT 100");
  return dbrows::AppendRows(st, list, ReadTaskItemRow);
}

// Run CTaskElementT::DeleteFinished first, as it needs these rows to find the elements that belong
// to them.
bool CTaskItemT::DeleteFinished() { return ExecStatement(u"DELETE FROM T_TASK_ITEM WHERE TASK_STATE = 4"); }

bool CTaskItemT::UpdateState(const int& itemId, const int& state) {
  CStatement st(*this, u"UPDATE T_TASK_ITEM SET TASK_STATE = ? WHERE TASK_ITEM_ID = ?");
  st.BindAll(state, itemId);
  return st.Run();
}

bool CTaskItemT::Delete(const int& itemId) {
  CStatement st(*this, u"DELETE FROM T_TASK_ITEM WHERE TASK_ITEM_ID = ?");
  st.BindAll(itemId);
  return st.Run();
}

// Changes item rows only; the elements keep their own TASK_STATE.
bool CTaskItemT::PauseRunning() {
  return ExecStatement(u"UPDATE T_TASK_ITEM SET TASK_STATE = 2 WHERE TASK_STATE = 0 OR TASK_STATE = 1");
}

// Stricter than the element queries for active rows: state 5 is excluded here as well. TASK_NAME
// is not unique, so when several rows match, info ends with the last one read.
bool CTaskItemT::FindActiveDirDownload(tagTaskItemInfo& info) {
  CStatement st(*this,
                u"SELECT * FROM T_TASK_ITEM WHERE TASK_NAME = ? AND UPLOAD = 0 AND IS_DIRECTORY = 1 AND TASK_STATE != 3 "
                u"AND  TASK_STATE != 4 AND TASK_STATE != 5 AND TASK_STATE != 6");
  st.BindAll(info.TASK_NAME);
  return dbrows::ReadEachRow(st, info, ReadTaskItemRow);
}
