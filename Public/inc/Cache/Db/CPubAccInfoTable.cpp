/*
 * Stores public account items in a single SQLite table and reads them back as a list of objects.
 * Inserts and full updates share one field binder, while the flag setters change a single column
 * of one row. Reading goes by column position, so the select's order and the row reader must
 * change together. MarkRead and CountUnread work on the same ReadStatus column, and Create must
 * come before the rest.
 */
#include "Cache/Db/CPubAccInfoTable.h"

#include <memory>
#include <type_traits>

#include "Cache/Db/StatementBatch.h"

namespace {

constexpr char16_t kCreatePubAcc[] =
    u"CREATE TABLE if not exists PubAccInfo(    CatalogId       TEXT DEFAULT '' PRIMARY KEY,"
    u"    CatalogName     TEXT DEFAULT '',   Path            TEXT DEFAULT '',    CatalogState    INT,"
    u"    ShareType       INT,    Progress        INT,    BeRead          INT,    ContentSize     double,"
    u"    BeModified      INT,    IsComplete      INT,    IsFile          INT,    IsShared        INT,"
    u"    PubAccount      TEXT DEFAULT '',    Desc            TEXT DEFAULT '',    ThumbURL        TEXT DEFAULT '',"
    u"    BigThumbURL     TEXT DEFAULT '',    TwoDimCode      TEXT DEFAULT '',    ShareLev        INT,"
    u"    Status          INT,    RecommFlag      INT,    SubFlag         INT,    ReadStatus      INT,"
    u"    SortType        INT,    Thumbnail       INT,    SuffixUrl       TEXT DEFAULT '')";
// Names its columns instead of using *, so the positions read below hold whatever order an
// existing table has.
constexpr char16_t kPubAccSelect[] =
    u"SELECT CatalogId, CatalogName, Path, CatalogState,    ShareType, Progress, BeRead, ContentSize, BeModified,"
    u"    IsComplete, IsFile, IsShared, PubAccount, Desc,    ThumbURL, BigThumbURL, TwoDimCode, ShareLev, Status,"
    u"    RecommFlag, SubFlag, ReadStatus, SortType, Thumbnail,    SuffixUrl from PubAccInfo";
constexpr char16_t kPubAccInsert[] =
    u"INSERT INTO PubAccInfo( CatalogId, CatalogName, Path, CatalogState, ShareType,    Progress, BeRead,"
    u" ContentSize, BeModified, IsComplete,    IsFile, IsShared, PubAccount, Desc, ThumbURL,    BigThumbURL,"
    u" TwoDimCode, ShareLev, Status, RecommFlag,    SubFlag, ReadStatus, SortType, Thumbnail, SuffixUrl)"
    u"    VALUES( ?, ?, ?, ?, ?,    ?, ?, ?, ?, ?,    ?, ?, ?, ?, ?,    ?, ?, ?, ?, ?,    ?, ?, ?, ?, ? )";
constexpr char16_t kPubAccUpdate[] =
    u"UPDATE PubAccInfo set CatalogName = ?, Path = ?, CatalogState = ?, ShareType = ?, Progress = ?,"
    u"    BeRead = ?, ContentSize = ?, BeModified = ?, IsComplete = ?, IsFile = ?,    IsShared = ?, PubAccount = ?,"
    u" Desc = ?, ThumbURL = ?, BigThumbURL = ?,    TwoDimCode = ?, ShareLev = ?, Status = ?, RecommFlag = ?,"
    u" SubFlag = ?,    ReadStatus = ?, SortType = ?, Thumbnail = ?, SuffixUrl = ? where CatalogId = ? ";
constexpr char16_t kPubAccSubFlag[] = u"UPDATE PubAccInfo set SubFlag = ? where CatalogId = ?";
constexpr char16_t kPubAccThumbnail[] = u"UPDATE PubAccInfo set Thumbnail = ? where CatalogId = ?";
// The unread count looks for ReadStatus 2, so storing 1 takes the row out of it. Rows with another
// value, or NULL, are not counted either.
constexpr char16_t kPubAccRead[] = u"UPDATE PubAccInfo set ReadStatus = 1 where CatalogId = ?";
constexpr char16_t kPubAccUnread[] = u"select count(CatalogId) from PubAccInfo where ReadStatus = 2";
constexpr char16_t kPubAccDelete[] = u"DELETE from PubAccInfo where CatalogId = ?";

// Binds the fields of the columns from CatalogName to SuffixUrl, from position first.
bool BindPubAccFields(CCacheStatement& statement, int first, const CachePubAccItem& a) {
  // 24 values in the order of the insert's columns 2 to 25 and the update's set list 1 to 24. A
  // new column needs a placeholder in both statements, a value here and a shifted id position in
  // UpdatePubAcc.
  return statement.BindFrom(first, a.Name, a.Path, a.State, a.ShareType, a.Progress, a.BeRead, a.ContentSize,
                            a.BeModified, a.IsComplete, a.IsFile, a.IsShared, a.PubAccount, a.Desc, a.ThumbURL,
                            a.BigThumbURL, a.TwoDimCode, a.ShareLev, a.Status, a.RecommFlag, a.SubFlag, a.ReadStatus,
                            a.SortType, a.Thumbnail, a.SuffixUrl);
}

// The current row of the select, in its column order; null when a text is NULL.
std::unique_ptr<CachePubAccItem> ReadPubAccRow(sqlite3_stmt* row) {
  auto a = std::make_unique<CachePubAccItem>();
  int column = 0;
  bool ok = true;
  // The read stands before "&& ok" so that it runs even after an earlier failure. The other way
  // round, the column counter would stop advancing and later fields would read the wrong columns.
  auto text = [&](std::wstring& field) { ok = CSqliteManager::GetColumnText(row, column++, field) && ok; };
  // Fits fields of different integer types through the cast. SQLite returns 0 for a NULL integer,
  // so missing numbers read as 0, whereas a missing text rejects the row.
  auto number = [&](auto& field) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(sqlite3_column_int(row, column++));
  };
  text(a->Id);
  text(a->Name);
  text(a->Path);
  number(a->State);
  number(a->ShareType);
  number(a->Progress);
  number(a->BeRead);
  a->ContentSize = sqlite3_column_double(row, column++);
  number(a->BeModified);
  number(a->IsComplete);
  // Column 10 is still part of the select, so the counter has to pass it; otherwise IsShared would
  // receive the IsFile value.
  ++column;  // IsFile: the kind is the item's class
  number(a->IsShared);
  // The two lists follow the select: texts from columns 12 to 16, then short numbers from 17 to
  // 21. Their order is the mapping, so it must not be rearranged.
  for (std::wstring* field : {&a->PubAccount, &a->Desc, &a->ThumbURL, &a->BigThumbURL, &a->TwoDimCode}) text(*field);
  for (short* field : {&a->ShareLev, &a->Status, &a->RecommFlag, &a->SubFlag, &a->ReadStatus}) number(*field);
  number(a->SortType);
  number(a->Thumbnail);
  text(a->SuffixUrl);
  if (!ok) return nullptr;
  return a;
}

}  // namespace

bool CPubAccInfoTable::Create() { return m_db.Execute(kCreatePubAcc); }

bool CPubAccInfoTable::ReadPubAccs(CacheItemList& out) {
  CCacheStatement statement;
  if (!m_db.Prepare(kPubAccSelect, statement)) return false;
  int rc = SQLITE_ROW;
  while ((rc = statement.Step()) == SQLITE_ROW) {
    auto item = ReadPubAccRow(statement.Get());
    // One row with a NULL text fails the whole read. Items read before it remain in out, so a
    // caller should look at the result before using the list.
    if (item == nullptr) return false;
    out.push_back(std::move(item));
  }
  return rc == SQLITE_DONE;
}

bool CPubAccInfoTable::InsertPubAcc(const CachePubAccItem& item) {
  CCacheStatement statement;
  // The && chain stops at the first failure, so the row is written only when the id and the fields
  // were all bound.
  return m_db.Prepare(kPubAccInsert, statement) && statement.Bind(1, item.Id) &&
         BindPubAccFields(statement, 2, item) && statement.Run();
}

bool CPubAccInfoTable::UpdatePubAcc(const CachePubAccItem& item) {
  CCacheStatement statement;
  // Writes SubFlag, ReadStatus and Thumbnail along with the rest, so an outdated item would undo
  // what the single-column setters stored.
  return m_db.Prepare(kPubAccUpdate, statement) && BindPubAccFields(statement, 1, item) &&
         statement.Bind(25, item.Id) && statement.Run();
}

bool CPubAccInfoTable::SetSubFlag(const std::wstring& id, int subFlag) { return RunOnce(m_db, kPubAccSubFlag, subFlag, id); }

bool CPubAccInfoTable::SetThumbnail(const std::wstring& id, int thumbnail) {
  return RunOnce(m_db, kPubAccThumbnail, thumbnail, id);
}

bool CPubAccInfoTable::MarkRead(const std::wstring& id) { return RunOnce(m_db, kPubAccRead, id); }

bool CPubAccInfoTable::CountUnread(int& count) {
  CCacheStatement statement;
  // A count without grouping returns one row even when nothing matches, so a missing row here
  // means an error and not zero unread items.
  return m_db.Prepare(kPubAccUnread, statement) && statement.NextRow() &&
         CSqliteManager::GetColumnInt(statement.Get(), 0, count);
}

// Binds the id exactly as given, without the normalizing step that the folder and file deletions
// apply.
bool CPubAccInfoTable::DeletePubAcc(const std::wstring& id) { return RunOnce(m_db, kPubAccDelete, id); }
