/*
 * Reads and writes T_TASK_ELEMENT, the files and folders that belong to task items, through
 * statements run on the object's own connection. Queries bind their filter and pass the rows to
 * ReadTaskElement, which takes columns by position, so the table's column order, the SELECT list
 * in GetAll and that reader have to change together. Single-row lookups use info both as the
 * filter and as the place for the result. TASK_STATE drives many of the filters: 4 is finished,
 * and the active queries leave out 3, 4 and 6 or accept 0, 1 and 2 alone.
 */
#include "Database/CTaskElementT.h"

#include <sys/stat.h>

#include "Database/CStatement.h"
#include "Database/LikePattern.h"
#include "Database/RowReads.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

// TASK_ITEM_ID and the columns after it, from position `first` (1 after ID, 0 without it).
void ReadTaskElement(const CStatement& row, tagTaskElementInfo& info, int first) {
  // A running position lets one reader serve both layouts: SHAREPATH comes from position 24 when
  // first is 1 and from 23 when it is 0. The order of these statements is the column order, so
  // swapping two of them swaps their values.
  int c = first;
  info.TASK_ITEM_ID = row.Int(c++);
  info.ELEMENT_ID = row.Text(c++);
  info.PARENT_ID = row.Text(c++);
  info.ELEMENT_NAME = row.Text(c++);
  info.ELEMENT_PATH = row.Text(c++);
  info.TOTAL_SIZE = row.Size(c++);
  info.COMPLETED_SIZE = row.Size(c++);
  info.SPEED = row.Text(c++);
  info.TASK_STATE = row.Int(c++);
  info.TASK_PRIORITY = row.Int(c++);
  info.UPLOAD = row.Int(c++);
  info.FAIL_DESCRIPTION = row.Text(c++);
  info.IS_DIRECTORY = row.Int(c++);
  info.BEGIN_TIME = row.Time(c++);
  info.END_TIME = row.Time(c++);
  info.TASK_ID = row.Text(c++);
  info.TRYTIMES = row.Int(c++);
  info.MODIFYTIME = row.Text(c++);
  info.MD5 = row.Text(c++);
  info.TASKURL = row.Text(c++);
  info.TASKINDEX = row.Int(c++);
  info.CONFICT = row.Int(c++);
  info.TOPSPEED = row.Int(c++);
  info.SHAREPATH = row.Text(c);
}

// For SELECT *, where ID takes position 0 and is not copied into the record.
void ReadElementRow(const CStatement& row, tagTaskElementInfo& info) { ReadTaskElement(row, info, 1); }

// Case is ignored because the same hex digest may be written in either case. An empty first digest
// matches nothing, so two missing digests do not count as equal.
bool SameHexDigest(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && plat::CompareNoCase(a, b) == 0;
}

// The element's local copy is still what its row says: a regular file (not a link) of its
// size with its MD5.
bool LocalCopyIntact(const tagTaskElementInfo& element, const FileMd5Function& fileMd5) {
  const std::string path = plat::JoinPath(plat::ToUtf8(element.ELEMENT_PATH), plat::ToUtf8(element.ELEMENT_NAME));
  struct stat st {};
  // lstat examines a link itself, so a symbolic link in the file's place fails S_ISREG. Type and
  // size are tested first because they cost one call, while a digest needs the whole file read.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != element.TOTAL_SIZE) return false;
  std::wstring md5;
  // An empty fileMd5 ends here as false instead of throwing when called; a file that cannot be
  // hashed counts as not intact too.
  return fileMd5 && fileMd5(path, md5) && SameHexDigest(md5, element.MD5);
}

}  // namespace

// Meant to run on new and existing files alike. Where the table exists, the CREATE fails and its
// result is dropped so that the later statements still run. The return value is that of the last
// ALTER alone, so false is normal once SHAREPATH is there.
bool CTaskElementT::CreateTable() {
  ExecStatement(
      u"CREATE TABLE T_TASK_ELEMENT( ID INTEGER PRIMARY KEY AUTOINCREMENT, TASK_ITEM_ID INTEGER, "
      u"ELEMENT_ID TEXT DEFAULT '', PARENT_ID TEXT DEFAULT '', ELEMENT_NAME TEXT DEFAULT '', "
      u"ELEMENT_PATH TEXT DEFAULT '', TOTAL_SIZE INTEGER, COMPLETED_SIZE INTEGER, SPEED TEXT DEFAULT '', "
      u"TASK_STATE INTEGER, TASK_PRIORITY INTEGER, UPLOAD INTEGER, FAIL_DESCRIPTION TEXT DEFAULT '', "
      u"IS_DIRECTORY INTEGER, BEGIN_TIME DATATIME, END_TIME DATATIME, TASK_ID TEXT DEFAULT '', "
      u"TRYTIMES INTEGER, MODIFYTIME DATATIME, MD5 TEXT DEFAULT '', TASKURL TEXT DEFAULT '', "
      u"TASKINDEX INTEGER, CONFICT INTEGER )");
  // An element is found by its item, folder and name on every progress write: without the
  // index each write scans every row of the queue. By name first, so that it orders no
  // listing of an item's elements.
  ExecStatement(u"CREATE INDEX IF NOT EXISTS T_TASK_ELEMENT_NAME ON T_TASK_ELEMENT (ELEMENT_NAME, ELEMENT_PATH)");
  // TOPSPEED and SHAREPATH are added by ALTER even on a new file, so they stand last in new and
  // older tables alike, as ReadTaskElement expects from SELECT *. A further column belongs after
  // them, added the same way. TOPSPEED has no default, so rows older than the column hold NULL in
  // it.
  ExecStatement(u"ALTER TABLE T_TASK_ELEMENT ADD TOPSPEED INTEGER");
  return ExecStatement(u"ALTER TABLE T_TASK_ELEMENT ADD SHAREPATH TEXT DEFAULT ''");
}

// ID is left out so that SQLite assigns it. The table has no UNIQUE constraint on item, path and
// name: inserting an element twice gives two rows, and a later Update writes to both.
bool CTaskElementT::Insert(const tagTaskElementInfo& info) {
  CStatement st(*this,
                u"INSERT INTO T_TASK_ELEMENT( TASK_ITEM_ID, ELEMENT_ID, PARENT_ID, ELEMENT_NAME, ELEMENT_PATH, "
                u"TOTAL_SIZE, COMPLETED_SIZE, SPEED, TASK_STATE, TASK_PRIORITY, UPLOAD, FAIL_DESCRIPTION, "
                u"IS_DIRECTORY, BEGIN_TIME, END_TIME, TASK_ID, TRYTIMES, MODIFYTIME, MD5, TASKURL, TASKINDEX, "
                u"CONFICT, TOPSPEED, SHAREPATH) "
                u"VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )");
  // The 24 values meet the 24 placeholders by position, so a new column needs its name, its
  // placeholder and its value at the same place in each list.
  st.BindAll(info.TASK_ITEM_ID, info.ELEMENT_ID, info.PARENT_ID, info.ELEMENT_NAME, info.ELEMENT_PATH, info.TOTAL_SIZE,
             info.COMPLETED_SIZE, info.SPEED, info.TASK_STATE, info.TASK_PRIORITY, info.UPLOAD, info.FAIL_DESCRIPTION,
             info.IS_DIRECTORY, info.BEGIN_TIME, info.END_TIME, info.TASK_ID, info.TRYTIMES, info.MODIFYTIME, info.MD5,
             info.TASKURL, info.TASKINDEX, info.CONFICT, info.TOPSPEED, info.SHAREPATH);
  return st.Run();
}

// The list of columns omits ID, which puts TASK_ITEM_ID at position 0. ReadElementRow would read
// each field one column too far here, hence the lambda with first = 0.
bool CTaskElementT::GetAll(std::vector<tagTaskElementInfo>& list) {
  CStatement st(*this,
                u"SELECT TASK_ITEM_ID, ELEMENT_ID, PARENT_ID, ELEMENT_NAME, ELEMENT_PATH, TOTAL_SIZE, COMPLETED_SIZE, "
                u"SPEED, TASK_STATE, TASK_PRIORITY, UPLOAD, FAIL_DESCRIPTION, IS_DIRECTORY, BEGIN_TIME, END_TIME, "
                u"TASK_ID, TRYTIMES, MODIFYTIME, MD5, TASKURL, TASKINDEX, CONFICT, TOPSPEED, SHAREPATH "
                u"FROM T_TASK_ELEMENT");
  return dbrows::AppendRows(st, list,
                            [](const CStatement& row, tagTaskElementInfo& info) { ReadTaskElement(row, info, 0); });
}

// Overwrites all columns but ID and the three keys, so info has to be a complete record: a field
// left at its default replaces the stored value. To change a few fields, read the row with
// GetByItemPathName first.
bool CTaskElementT::Update(const tagTaskElementInfo& info) {
  CStatement st(*this,
                u"UPDATE T_TASK_ELEMENT SET ELEMENT_ID = ?, PARENT_ID = ?, TOTAL_SIZE = ?, COMPLETED_SIZE = ?, "
                u"SPEED = ?, TASK_STATE = ?, TASK_PRIORITY = ?, UPLOAD = ?, FAIL_DESCRIPTION = ?, IS_DIRECTORY = ?, "
                u"BEGIN_TIME = ?, END_TIME = ?, TASK_ID = ?, TRYTIMES = ?, MODIFYTIME = ?, MD5 = ?, TASKURL = ?, "
                u"TASKINDEX = ?, CONFICT = ?, TOPSPEED = ?, SHAREPATH = ? "
                u"WHERE TASK_ITEM_ID = ? AND ELEMENT_NAME = ? AND ELEMENT_PATH = ?");
  // The three key values come after the 21 SET values because the WHERE placeholders stand last in
  // the statement.
  st.BindAll(info.ELEMENT_ID, info.PARENT_ID, info.TOTAL_SIZE, info.COMPLETED_SIZE, info.SPEED, info.TASK_STATE,
             info.TASK_PRIORITY, info.UPLOAD, info.FAIL_DESCRIPTION, info.IS_DIRECTORY, info.BEGIN_TIME, info.END_TIME,
             info.TASK_ID, info.TRYTIMES, info.MODIFYTIME, info.MD5, info.TASKURL, info.TASKINDEX, info.CONFICT,
             info.TOPSPEED, info.SHAREPATH, info.TASK_ITEM_ID, info.ELEMENT_NAME, info.ELEMENT_PATH);
  return st.Run();
}

bool CTaskElementT::GetByState(std::vector<tagTaskElementInfo>& list, tagTaskElementInfo& info) {
  CStatement st(*this, u"SELECT * FROM T_TASK_ELEMENT WHERE TASK_STATE = ?");
  // Has to be bound before the read, which passes the rows through info and overwrites it.
  st.BindAll(info.TASK_STATE);
  return dbrows::AppendRowsVia(st, list, info, ReadElementRow);
}

bool CTaskElementT::GetFirstElement(tagTaskElementInfo& info) {
  CStatement st(*this, u"SELECT * FROM T_TASK_ELEMENT WHERE TASKINDEX = 1 AND TASK_ITEM_ID = ?");
  st.BindAll(info.TASK_ITEM_ID);
  return dbrows::ReadEachRow(st, info, ReadElementRow);
}

// ELEMENT_ID is not unique and no item is given, so rows of several items can match; the last one
// read stays in info.
bool CTaskElementT::GetByElementId(tagTaskElementInfo& info) {
  CStatement st(*this, u"SELECT * FROM T_TASK_ELEMENT WHERE ELEMENT_ID = ?");
  st.BindAll(info.ELEMENT_ID);
  return dbrows::ReadEachRow(st, info, ReadElementRow);
}

// State 5 still counts as active here, unlike in GetActiveByParentName. A row whose TASK_STATE is
// NULL is not returned, since a comparison with NULL is not true.
bool CTaskElementT::GetActiveByPathPrefix(const std::wstring& path, std::vector<tagTaskElementInfo>& list) {
  CStatement st(*this,
                u"SELECT * FROM T_TASK_ELEMENT WHERE TASK_STATE != 3 AND TASK_STATE != 4 AND TASK_STATE != 6 "
                u"AND ELEMENT_PATH LIKE ? ESCAPE '\\'");
  // The prefix /a_b becomes the pattern /a\_b%, which finds /a_b/c but not /axb/c. The ESCAPE
  // clause above is what makes SQLite read the backslash this way.
  st.BindAll(likepattern::StartingWith(path));
  return dbrows::AppendRows(st, list, ReadElementRow);
}

bool CTaskElementT::GetFailedByTaskItem(std::vector<tagTaskElementInfo>& list, tagTaskElementInfo& info) {
  // The parentheses matter: AND binds tighter than OR, so without them the state 5 rows of every
  // item would be returned.
  CStatement st(*this, u"SELECT * FROM T_TASK_ELEMENT WHERE (TASK_STATE = 5 OR TASK_STATE = 6) AND TASK_ITEM_ID = ?");
  st.BindAll(info.TASK_ITEM_ID);
  return dbrows::AppendRowsVia(st, list, info, ReadElementRow);
}

bool CTaskElementT::DeleteAll() { return ExecStatement(u"DELETE FROM T_TASK_ELEMENT"); }

bool CTaskElementT::GetMaxItemId(tagTaskElementInfo& info) {
  CStatement st(*this, u"SELECT max(TASK_ITEM_ID) FROM T_TASK_ELEMENT");
  // max() yields one row even on an empty table, holding NULL, so a missing row means that the
  // statement failed, not that there are no elements.
  if (st.Step() != SQLITE_ROW) return false;
  info.TASK_ITEM_ID = st.Int(0);
  return true;
}

bool CTaskElementT::GetByItemPathName(tagTaskElementInfo& info) {
  CStatement st(*this,
                u"SELECT * FROM T_TASK_ELEMENT WHERE TASK_ITEM_ID = ? AND ELEMENT_PATH = ? AND ELEMENT_NAME = ?");
  st.BindAll(info.TASK_ITEM_ID, info.ELEMENT_PATH, info.ELEMENT_NAME);
  return dbrows::ReadEachRow(st, info, ReadElementRow);
}

// Reaches the item's rows directly at this ELEMENT_PATH, whatever their names. Rows in deeper
// folders have a longer path and keep their old values.
bool CTaskElementT::UpdateParentAndSharePath(const tagTaskElementInfo& info) {
  CStatement st(*this,
                u"UPDATE T_TASK_ELEMENT SET PARENT_ID = ?,SHAREPATH = ? WHERE TASK_ITEM_ID = ? AND ELEMENT_PATH = ?");
  st.BindAll(info.PARENT_ID, info.SHAREPATH, info.TASK_ITEM_ID, info.ELEMENT_PATH);
  return st.Run();
}

// Finds the finished items through T_TASK_ITEM, so it has to run before
// CTaskItemT::DeleteFinished. Once those rows are gone, the subselect is empty and the elements
// stay behind.
bool CTaskElementT::DeleteFinished() {
  return ExecStatement(
      u"DELETE FROM T_TASK_ELEMENT WHERE TASK_ITEM_ID IN (SELECT TASK_ITEM_ID FROM T_TASK_ITEM WHERE TASK_STATE = 4)");
}

bool CTaskElementT::DeleteByTaskItem(const int& itemId) {
  CStatement st(*this, u"DELETE FROM T_TASK_ELEMENT WHERE TASK_ITEM_ID = ?");
  st.BindAll(itemId);
  return st.Run();
}

bool CTaskElementT::DeleteByTaskIndex(const int& itemId, const int& taskIndex) {
  CStatement st(*this, u"DELETE FROM T_TASK_ELEMENT WHERE TASK_ITEM_ID = ? AND TASKINDEX = ?");
  st.BindAll(itemId, taskIndex);
  return st.Run();
}

bool CTaskElementT::GetActiveByParentName(tagTaskElementInfo& info) {
  CStatement st(*this,
                u"SELECT * FROM T_TASK_ELEMENT WHERE (TASK_STATE = 0 OR TASK_STATE = 1 OR TASK_STATE = 2) "
                u"AND PARENT_ID = ? AND ELEMENT_NAME = ?");
  st.BindAll(info.PARENT_ID, info.ELEMENT_NAME);
  return dbrows::ReadEachRow(st, info, ReadElementRow);
}

bool CTaskElementT::GetNotDeletedByTaskItem(std::vector<tagTaskElementInfo>& list, int itemId) {
  CStatement st(*this, u"SELECT * FROM T_TASK_ELEMENT WHERE TASK_STATE != 3 AND TASK_ITEM_ID = ?");
  st.BindAll(itemId);
  return dbrows::AppendRows(st, list, ReadElementRow);
}

// An empty path turns into the pattern %, which matches every row with a non-NULL path and so
// empties the table; callers need to pass a real prefix.
bool CTaskElementT::DeleteByPathPrefix(const std::wstring& path) {
  CStatement st(*this, u"DELETE FROM T_TASK_ELEMENT WHERE ELEMENT_PATH LIKE ? ESCAPE '\\'");
  st.BindAll(likepattern::StartingWith(path));
  return st.Run();
}

bool CTaskElementT::GetFinishedByMd5(tagTaskElementInfo& info, const FileMd5Function& fileMd5) {
  // The candidates are collected first and checked afterwards. The inner block ends the statement
  // before the first file is hashed, so slow file reads do not keep the connection busy.
  std::vector<tagTaskElementInfo> candidates;
  {
    CStatement st(*this, u"SELECT * FROM T_TASK_ELEMENT WHERE TASK_STATE = 4 AND TASK_ITEM_ID = ? AND MD5 = ? COLLATE NOCASE");
    st.BindAll(info.TASK_ITEM_ID, info.MD5);
    // The rows pass through a copy, so info keeps the caller's values until a candidate has been
    // accepted.
    tagTaskElementInfo row = info;
    dbrows::AppendRowsVia(st, candidates, row, ReadElementRow);
  }
  // Tries the last row read first and stops at the first intact copy, so earlier rows cost a hash
  // only when the later ones fail.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    if (!LocalCopyIntact(*it, fileMd5)) continue;
    info = *it;
    return true;
  }
  return false;
}

// Rows whose TOPSPEED is still NULL from the ALTER are not counted, because NULL = 0 is not true.
bool CTaskElementT::CountNonInstantFiles(const int& itemId, int& count) {
  CStatement st(*this,
                u"Select count(ID) from T_TASK_ELEMENT where TASK_ITEM_ID = ? and IS_DIRECTORY = 0 and TOPSPEED = 0");
  st.BindAll(itemId);
  return dbrows::ReadCount(st, count);
}

// Counts across all items, so the same element queued under two items gives 2.
bool CTaskElementT::CountActiveById(const std::wstring& elementId, const std::wstring& elementPath, int& count) {
  CStatement st(*this,
                u"Select count(ID) from T_TASK_ELEMENT where ELEMENT_ID = ? and ELEMENT_PATH = ? and TASK_STATE != 3 "
                u"and TASK_STATE != 4 and TASK_STATE != 6");
  st.BindAll(elementId, elementPath);
  return dbrows::ReadCount(st, count);
}

// Both equalities fall on the columns of the index T_TASK_ELEMENT_NAME, so SQLite can use it here;
// CountActiveById has no index that starts with ELEMENT_ID.
bool CTaskElementT::CountActiveByName(const std::wstring& elementName, const std::wstring& elementPath, int& count) {
  CStatement st(*this,
                u"Select count(ID) from T_TASK_ELEMENT where ELEMENT_NAME = ? and ELEMENT_PATH = ? and TASK_STATE != 3 "
                u"and TASK_STATE != 4 and TASK_STATE != 6");
  st.BindAll(elementName, elementPath);
  return dbrows::ReadCount(st, count);
}

bool CTaskElementT::CountByItemElementId(const int& itemId, const std::wstring& elementId, int& count) {
  CStatement st(*this, u"Select count(ID) from T_TASK_ELEMENT where TASK_ITEM_ID = ? AND ELEMENT_ID = ?");
  st.BindAll(itemId, elementId);
  return dbrows::ReadCount(st, count);
}
