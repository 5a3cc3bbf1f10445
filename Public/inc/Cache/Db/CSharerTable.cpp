/*
 * Runs the SharerTable statements on the connection the table was given: the creation, a select
 * that fills records, and an insert and an update that go through RunOnce. Each call prepares its
 * own statement, so the table keeps nothing between calls but the connection.
 */
#include "Cache/Db/CSharerTable.h"

#include "Cache/Db/StatementBatch.h"

namespace {

constexpr char16_t kCreateSharer[] =
    u"CREATE TABLE if not exists SharerTable(    FolderId TEXT DEFAULT '' PRIMARY KEY,    Number   TEXT DEFAULT '',"
    u"    Name     TEXT DEFAULT '',    ShareTime   TEXT DEFAULT '')";
constexpr char16_t kSharerSelect[] = u"select FolderId,Number,Name,ShareTime from SharerTable";
constexpr char16_t kSharerInsert[] = u"insert into SharerTable( FolderId, Number, Name, ShareTime ) values( ?, ?, ?, ? )";
constexpr char16_t kSharerUpdate[] = u"update SharerTable set Number = ?, Name = ?, ShareTime = ? where FolderId = ?";

}  // namespace

bool CSharerTable::Create() { return m_db.Execute(kCreateSharer); }

bool CSharerTable::ReadSharers(std::vector<SharerRecord>& out) {
  CCacheStatement statement;
  if (!m_db.Prepare(kSharerSelect, statement)) return false;
  int rc = SQLITE_ROW;
  while ((rc = statement.Step()) == SQLITE_ROW) {
    SharerRecord record;
    sqlite3_stmt* row = statement.Get();
    if (!CSqliteManager::GetColumnText(row, 0, record.FolderId) || !CSqliteManager::GetColumnText(row, 1, record.Number) ||
        !CSqliteManager::GetColumnText(row, 2, record.Name) || !CSqliteManager::GetColumnText(row, 3, record.ShareTime)) {
      // Records of the rows before this one stay in out, so a false result can come with a partial
      // list.
      return false;
    }
    out.push_back(std::move(record));
  }
  // The loop also ends on an error code; only SQLITE_DONE means the select ran to its end.
  return rc == SQLITE_DONE;
}

bool CSharerTable::InsertSharer(const SharerRecord& r) {
  return RunOnce(m_db, kSharerInsert, r.FolderId, r.Number, r.Name, r.ShareTime);
}

bool CSharerTable::UpdateSharer(const SharerRecord& r) {
  // The folder id comes last because it fills the fourth placeholder, in the where clause. An
  // update that matches no row also ends as done, so true does not prove that the row exists.
  return RunOnce(m_db, kSharerUpdate, r.Number, r.Name, r.ShareTime, r.FolderId);
}
