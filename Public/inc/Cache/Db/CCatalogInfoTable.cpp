/*
 * Stores and looks up folder rows in SQLite by pairing fixed SQL texts with bound values. Lookups
 * either hand the caller a bound statement to step, or step a local one and copy the texts out.
 * Writes over a list go through RunForEach with a small bind lambda, a step rule and the result
 * for an empty list; single writes go through RunOnce. Create has to succeed before the other
 * methods can prepare their statements. The only state is the borrowed connection, so changes that
 * must succeed together need a transaction opened by the caller.
 */
#include "Cache/Db/CCatalogInfoTable.h"

#include "Cache/Db/CacheDbText.h"
#include "Cache/Db/StatementBatch.h"

namespace {

// "if not exists" leaves a table from an earlier run as it is. A column added here would be
// missing from such a table, while the selects and inserts below would already name it and fail to
// prepare.
constexpr char16_t kCreateCatalogInfo[] =
    u"CREATE TABLE if not exists CatalogInfo(    CatalogId       TEXT DEFAULT '' PRIMARY KEY,"
    u"    CatalogName     TEXT DEFAULT '',    UpdateTime      TEXT DEFAULT '',    ParentId        TEXT DEFAULT '',"
    u"    Path            TEXT DEFAULT '',    Etage           TEXT DEFAULT '',    CatalogState    INT,"
    u"    ShareType       INT,    Progress        INT,    BeRead          INT,    ContentSize     double,"
    u"    QueryTime       BIGINT,    BeModified      INT,    SortInfo        INT,    IsComplete      INT,"
    u"    IsFile          INT,    IsShared        INT,    NamePath        TEXT DEFAULT '',"
    u"    CatalogLevel    INT,    Style           INT)";
constexpr char16_t kCatalogCreateParentIndex[] =
    u"CREATE INDEX if not exists IndexOnCatalogInfoByParentId ON CatalogInfo( ParentId )";

// A macro, because only string literals can be joined with the where clauses at compile time. The
// selects share it so that their column positions agree; moving a column here means moving it in
// the row reader, which goes by position.
#define CATALOG_ROW                                                                                       \
  u"SELECT CatalogId, CatalogName, UpdateTime, ParentId, Path, Etage, CatalogState, ShareType, Progress," \
  u" BeRead, ContentSize, QueryTime, BeModified, SortInfo, IsComplete, IsFile, IsShared, NamePath,"      \
  u" CatalogLevel, Style from CatalogInfo"
constexpr char16_t kCatalogSelectByParent[] = CATALOG_ROW u" where ParentId = ?";
constexpr char16_t kCatalogSelectById[] = CATALOG_ROW u" where CatalogId = ?";
// 'NULL' in quotes is a four-letter text, not an SQL null. Because the tests are joined by "or", a
// row with that parent text is returned even when its id equals the bound one.
constexpr char16_t kCatalogSelectSentShares[] = CATALOG_ROW u" where ParentId = 'NULL' or CatalogId <> ?";
constexpr char16_t kCatalogSearchByName[] = CATALOG_ROW u" where CatalogName LIKE ? ESCAPE '/'";
#undef CATALOG_ROW

constexpr char16_t kCatalogSelectParent[] = u"SELECT ParentId from CatalogInfo where CatalogId = ?";
constexpr char16_t kCatalogSelectIdsAndNames[] = u"SELECT CatalogId, CatalogName from CatalogInfo where ParentId = ?";
constexpr char16_t kCatalogSelectChildIds[] = u"SELECT CatalogId from CatalogInfo where ParentId = ?";
constexpr char16_t kCatalogInsert[] =
    u"INSERT INTO CatalogInfo( CatalogId, CatalogName, UpdateTime, ParentId, Path, Etage, CatalogState, ShareType,"
    u" Progress, BeRead, ContentSize, QueryTime, BeModified, SortInfo, IsComplete, IsFile, IsShared, NamePath,"
    u" CatalogLevel, Style  ) VALUES( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )";
constexpr char16_t kCatalogUpdate[] =
    u"UPDATE CatalogInfo set CatalogName = ?, UpdateTime = ?, ParentId = ?, Path = ?, Etage = ?, CatalogState = ?,"
    u" ShareType = ?, Progress = ?, BeRead = ?, ContentSize = ?, QueryTime = ?, BeModified = ?, SortInfo = ?,"
    u" IsComplete = ?, IsFile = ?, IsShared = ?, NamePath = ?, CatalogLevel = ?, Style = ? where CatalogId = ? ";
constexpr char16_t kCatalogDelete[] = u"DELETE from CatalogInfo where CatalogId = ?";
constexpr char16_t kCatalogDeleteByParent[] = u"DELETE from CatalogInfo where ParentId = ?";
constexpr char16_t kCatalogMove[] = u"UPDATE CatalogInfo set ParentId = ?, Path = ?, NamePath = ?  where CatalogId = ?";
// The numbered parameters let one bound old path serve in several places. With old "/a/b" and new
// "/c", "/a/b/x" keeps its text from character 5 and becomes "/c/x", and "/a/b" itself becomes
// "/c". "/a/bc" stays, since its first five characters are not "/a/b/".
constexpr char16_t kCatalogRewritePaths[] =
    u"UPDATE CatalogInfo set Path = ?1 || substr(Path, length(?2) + 1)"
    u" where Path = ?2 or substr(Path, 1, length(?2) + 1) = ?2 || '/'";
// The doubled backslash is C++ escaping; SQL receives a single one, which is an ordinary character
// there. The match therefore compares one separator character, just as the Path version does with
// "/".
constexpr char16_t kCatalogRewriteNamePaths[] =
    u"UPDATE CatalogInfo set NamePath = ?1 || substr(NamePath, length(?2) + 1)"
    u" where NamePath = ?2 or substr(NamePath, 1, length(?2) + 1) = ?2 || '\\'";
// Without ifnull a NULL ShareType would stay NULL through both operators. With ShareType 5, a keep
// mask of 4 and set bits of 2, 5 & 4 gives 4 and 4 | 2 stores 6.
constexpr char16_t kCatalogShareBits[] =
    u"UPDATE CatalogInfo set ShareType = ( ifnull(ShareType, 0) & ? ) | ? where CatalogId = ?";
constexpr char16_t kCatalogSetRead[] = u"UPDATE CatalogInfo set BeRead = 0 where CatalogId = ? ";
constexpr char16_t kCatalogCountByRead[] =
    u"select count(CatalogId) from CatalogInfo where ParentId = ? and BeRead = ?";

// Binds the fields of the columns from CatalogName to Style, from position first.
bool BindFolderFields(CCacheStatement& statement, int first, const CacheFolder& f, bool listed) {
  // The 19 values bound below follow both the insert's columns 2 to 20 and the update's set list 1
  // to 19, so a change of order has to be made in both statements and here together.
  const int state = listed ? 0 : f.State;
  const int progress = listed ? 0 : f.Progress;
  return statement.BindFrom(first, f.Name, f.UpdateTime, f.ParentId, f.Path, f.Etage, state, f.ShareType, progress,
                            f.BeRead, f.ContentSize, f.QueryTime, f.BeModified, f.SortInfo, f.IsComplete, f.IsFile,
                            f.IsShared, f.NamePath, f.CatalogLevel, f.Style);
}

// Gives null for a null pointer or an item that is not a folder; the bind lambdas turn that into a
// failed bind, which ends the list operation.
const CacheFolder* AsFolder(const CacheItem* item) { return dynamic_cast<const CacheFolder*>(item); }

}  // namespace

// The index names the table, so the table has to be created first; a failure there skips the
// index.
bool CCatalogInfoTable::Create() { return m_db.Execute(kCreateCatalogInfo) && m_db.Execute(kCatalogCreateParentIndex); }

bool CCatalogInfoTable::QueryCatalogsByParent(const std::wstring& parentId, CCacheStatement& statement) {
  return PrepareBound(m_db, kCatalogSelectByParent, statement, parentId);
}

bool CCatalogInfoTable::QuerySentShareCatalogs(const std::wstring& rootId, CCacheStatement& statement) {
  return PrepareBound(m_db, kCatalogSelectSentShares, statement, rootId);
}

bool CCatalogInfoTable::QueryCatalogById(const std::wstring& id, CCacheStatement& statement) {
  return PrepareBound(m_db, kCatalogSelectById, statement, id);
}

bool CCatalogInfoTable::SearchCatalogsByName(const std::wstring& keyword, CCacheStatement& statement) {
  // The keyword is escaped before the outer % signs are added, so those two stay wildcards. With
  // '/' as the escape character, the pattern "%50/%%" finds names that contain "50%".
  return PrepareBound(m_db, kCatalogSearchByName, statement, L"%" + EscapeLikePattern(keyword) + L"%");
}

bool CCatalogInfoTable::CatalogExists(const std::wstring& id) {
  CCacheStatement statement;
  // False covers both a missing row and a failed query, so a caller cannot tell them apart from
  // the result.
  return QueryCatalogById(id, statement) && statement.NextRow();
}

bool CCatalogInfoTable::GetCatalogParentId(const std::wstring& id, std::wstring& parentId) {
  CCacheStatement statement;
  return PrepareBound(m_db, kCatalogSelectParent, statement, id) && statement.NextRow() &&
         CSqliteManager::GetColumnText(statement.Get(), 0, parentId);
}

bool CCatalogInfoTable::ListCatalogIdsAndNames(const std::wstring& parentId,
                                               std::vector<std::pair<std::wstring, std::wstring>>& out) {
  CCacheStatement statement;
  if (!PrepareBound(m_db, kCatalogSelectIdsAndNames, statement, parentId)) return false;
  int rc = SQLITE_ROW;
  // Only SQLITE_DONE counts as a complete list. On a step error or an unreadable text the method
  // returns false, but the entries already appended stay in out.
  while ((rc = statement.Step()) == SQLITE_ROW) {
    std::pair<std::wstring, std::wstring> entry;
    if (!CSqliteManager::GetColumnText(statement.Get(), 0, entry.first) ||
        !CSqliteManager::GetColumnText(statement.Get(), 1, entry.second)) {
      return false;
    }
    out.push_back(std::move(entry));
  }
  return rc == SQLITE_DONE;
}

bool CCatalogInfoTable::GetChildCatalogIds(const std::wstring& parentId, std::vector<std::wstring>& ids) {
  CCacheStatement statement;
  if (!PrepareBound(m_db, kCatalogSelectChildIds, statement, parentId)) return false;
  int rc = SQLITE_ROW;
  while ((rc = statement.Step()) == SQLITE_ROW) {
    std::wstring id;
    if (!CSqliteManager::GetColumnText(statement.Get(), 0, id)) return false;
    ids.push_back(std::move(id));
  }
  return rc == SQLITE_DONE;
}

bool CCatalogInfoTable::InsertEach(const CacheItemRefs& items, bool listed) {
  auto bind = [listed](CCacheStatement& statement, const CacheItem* item) {
    const CacheFolder* folder = AsFolder(item);
    return folder != nullptr && statement.Bind(1, folder->Id) && BindFolderFields(statement, 2, *folder, listed);
  };
  // DoneOrConstraint accepts the primary key conflict of an id already stored, so one known folder
  // does not stop the rest of the list.
  return RunForEach(m_db, kCatalogInsert, items, bind, StepRule::DoneOrConstraint, true);
}

bool CCatalogInfoTable::InsertCatalog(const CacheItem& item) { return InsertEach({&item}, false); }
bool CCatalogInfoTable::InsertCatalogs(const CacheItemRefs& items) { return InsertEach(items, false); }
bool CCatalogInfoTable::InsertListedCatalogs(const CacheItemRefs& items) { return InsertEach(items, true); }

bool CCatalogInfoTable::UpdateCatalogs(const CacheItemRefs& items) {
  auto bind = [](CCacheStatement& statement, const CacheItem* item) {
    const CacheFolder* folder = AsFolder(item);
    // The id's placeholder comes last in the update, after the 19 fields, hence position 20 here
    // against position 1 in the insert. An id with no row still succeeds, as SQLite finishes an
    // update that matches nothing normally.
    return folder != nullptr && BindFolderFields(statement, 1, *folder, false) && statement.Bind(20, folder->Id);
  };
  return RunForEach(m_db, kCatalogUpdate, items, bind, StepRule::Done, true);
}

bool CCatalogInfoTable::UpdateCatalog(const CacheItem& item) { return UpdateCatalogs({&item}); }

bool CCatalogInfoTable::DeleteCatalogs(const std::vector<std::wstring>& ids) {
  // The id is taken by value because normalizing changes it in place; the caller's list stays as
  // it was.
  auto bind = [](CCacheStatement& statement, std::wstring id) {
    return NormalizeCatalogId(id) && statement.Bind(1, id);
  };
  return RunForEach(m_db, kCatalogDelete, ids, bind, StepRule::Done, false);
}

bool CCatalogInfoTable::DeleteCatalogsByParent(const std::wstring& parentId) {
  std::wstring id = parentId;
  // Removes the direct children only. Rows deeper in the tree have another ParentId and must be
  // deleted through their own parents.
  return NormalizeCatalogId(id) && RunOnce(m_db, kCatalogDeleteByParent, id);
}

bool CCatalogInfoTable::MoveCatalog(const std::wstring& id, const std::wstring& newParentId,
                                    const std::wstring& newPath, const std::wstring& newNamePath) {
  // Changes this one row. The rows below it still hold the old prefixes until
  // RewriteDescendantPaths is run with the old and new paths.
  return RunOnce(m_db, kCatalogMove, newParentId, newPath, newNamePath, id);
}

bool CCatalogInfoTable::RewriteDescendantPaths(const std::wstring& oldPath, const std::wstring& newPath,
                                               const std::wstring& oldNamePath, const std::wstring& newNamePath) {
  // An empty old path is skipped as a success. Otherwise the prefix test would compare the first
  // character with "/" and put newPath in front of every path starting with a slash. If the second
  // update fails, the first stays applied unless the caller's transaction undoes it.
  const bool paths = oldPath.empty() || RunOnce(m_db, kCatalogRewritePaths, newPath, oldPath);
  return paths && (oldNamePath.empty() || RunOnce(m_db, kCatalogRewriteNamePaths, newNamePath, oldNamePath));
}

bool CCatalogInfoTable::UpdateCatalogShareBits(const std::vector<std::wstring>& ids, int keepMask, int setBits) {
  auto bind = [keepMask, setBits](CCacheStatement& statement, const std::wstring& id) {
    // The order follows the placeholders: the mask inside the parentheses, then the bits, then the
    // id.
    return statement.BindFrom(1, keepMask, setBits, id);
  };
  return RunForEach(m_db, kCatalogShareBits, ids, bind, StepRule::Done, true);
}

bool CCatalogInfoTable::SetCatalogsRead(const std::vector<std::wstring>& ids) {
  auto bind = [](CCacheStatement& statement, const std::wstring& id) { return statement.Bind(1, id); };
  return RunForEach(m_db, kCatalogSetRead, ids, bind, StepRule::Done, true);
}

bool CCatalogInfoTable::CountCatalogsByRead(const std::wstring& parentId, int readValue, int& count) {
  return AddCount(m_db, kCatalogCountByRead, parentId, readValue, count);
}
