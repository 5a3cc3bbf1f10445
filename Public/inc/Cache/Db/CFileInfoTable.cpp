/*
 * Stores and looks up file rows in SQLite, with the same division of work as the folder table:
 * selects are handed to the caller bound and ready to step, list writes run one prepared statement
 * per element through RunForEach, and single writes use RunOnce. Inserts and full updates share
 * one field binder, so their column orders depend on each other. Files carry a NamePath but no
 * Path column, so a move or a folder rename has only that text to adjust. Create must have
 * succeeded before the other statements can be prepared.
 */
#include "Cache/Db/CFileInfoTable.h"

#include <cstdint>

#include "Cache/Db/CacheDbText.h"
#include "Cache/Db/StatementBatch.h"

namespace {

// FileId is the primary key, and the insert relies on it: the conflict it raises is what keeps a
// stored row from being doubled or overwritten.
constexpr char16_t kCreateFileInfo[] =
    u"CREATE TABLE if not exists FileInfo(    FileId          TEXT DEFAULT '' PRIMARY KEY,"
    u"    FileName        TEXT DEFAULT '',    UpdateTime      TEXT DEFAULT '',    ParentId        TEXT DEFAULT '',"
    u"    Etage           TEXT DEFAULT '',    FileState       INT,    ShareType       INT,    Progress        INT,"
    u"    BeRead          INT,    ContentSize     double,    ThumbnailUrl    TEXT DEFAULT '',"
    u"    FileVersion     TEXT DEFAULT '',    hType           INT,    Thumbnail       INT,"
    u"    Digest          TEXT DEFAULT '',    BigThumbnailUrl TEXT DEFAULT '',    FileStyle       INT,"
    u"    IsFile          INT,    IsShared        INT,    NamePath        TEXT DEFAULT '')";
constexpr char16_t kFileCreateParentIndex[] =
    u"CREATE INDEX if not exists IndexOnFileParentId ON FileInfo( ParentId )";
// Serves QueryFilesByStyle, which filters on FileStyle alone and would otherwise have to scan the
// whole table.
constexpr char16_t kFileCreateStyleIndex[] =
    u"CREATE INDEX if not exists IndexOnFileFileStyleIndex ON FileInfo( FileStyle )";

// Keeps one column list for the six selects below, so that a single row reader can take any of
// their rows by position. It is undefined afterwards to keep the name out of the rest of the code.
#define FILE_ROW                                                                                       \
  u"SELECT FileId, FileName, UpdateTime, ParentId, Etage, FileState, ShareType, Progress, BeRead,"   \
  u" ContentSize, ThumbnailUrl, FileVersion, hType, Thumbnail, Digest, BigThumbnailUrl, FileStyle,"  \
  u" IsFile, IsShared, NamePath from FileInfo"
constexpr char16_t kFileSelectByParent[] = FILE_ROW u" where ParentId = ?";
constexpr char16_t kFileSelectAll[] = FILE_ROW;
constexpr char16_t kFileSelectById[] = FILE_ROW u" where FileId = ?";
// Deliberately left open: QueryFilesByIds appends the remaining placeholders and the closing
// bracket. It cannot be prepared as it stands.
constexpr char16_t kFileSelectByIds[] = FILE_ROW u" where FileId IN (?";
constexpr char16_t kFileSelectByStyle[] = FILE_ROW u" where FileStyle = ?";
constexpr char16_t kFileSearchByName[] = FILE_ROW u" where FileName LIKE ? ESCAPE '/'";
#undef FILE_ROW

constexpr char16_t kFileSelectParent[] = u"SELECT ParentId from FileInfo where FileId = ?";
constexpr char16_t kFileInsert[] =
    u"INSERT INTO FileInfo( FileId, FileName,UpdateTime, ParentId, Etage, FileState, ShareType, Progress, BeRead,"
    u" ContentSize, ThumbnailUrl, FileVersion, hType, Thumbnail, Digest, BigThumbnailUrl, FileStyle, IsFile,"
    u" IsShared, NamePath ) VALUES( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )";
constexpr char16_t kFileUpdate[] =
    u"UPDATE FileInfo set FileName = ?,UpdateTime = ?, ParentId = ?, Etage = ?, FileState = ?, ShareType = ?,"
    u" Progress = ?, BeRead = ?, ContentSize = ?, ThumbnailUrl = ?, FileVersion = ?, hType = ?, Thumbnail = ?,"
    u" Digest = ?, BigThumbnailUrl = ?, FileStyle = ?, IsFile = ?, IsShared = ?, NamePath = ? where FileId = ?";
constexpr char16_t kFileThumbnail[] = u"UPDATE FileInfo set Thumbnail = ? where FileId = ?";
constexpr char16_t kFileDelete[] = u"DELETE from FileInfo where FileId = ?";
constexpr char16_t kFileDeleteByParent[] = u"DELETE from FileInfo where ParentId = ? ";
constexpr char16_t kFileMove[] = u"UPDATE FileInfo set ParentId = ?, NamePath = ? where FileId = ?";
// With old "A\B" and new "C", "A\B\f.txt" keeps its text from character 4 and becomes "C\f.txt".
// "A\BC\f.txt" is left alone, because its first four characters are "A\BC" and not "A\B\".
constexpr char16_t kFileRewriteNamePaths[] =
    u"UPDATE FileInfo set NamePath = ?1 || substr(NamePath, length(?2) + 1)"
    u" where NamePath = ?2 or substr(NamePath, 1, length(?2) + 1) = ?2 || '\\'";
// A missing ShareType counts as 0, so with set bits of 2 the row gets 2. A stored 7 with a keep
// mask of 3 and set bits of 8 becomes 3 | 8 = 11.
constexpr char16_t kFileShareBits[] =
    u"UPDATE FileInfo set ShareType = ( ifnull(ShareType, 0) & ? ) | ? where FileId = ?";
constexpr char16_t kFileSetRead[] = u"UPDATE FileInfo set BeRead = 0 where FileId = ? ";
constexpr char16_t kFileCountByRead[] = u"select count(FileId) from FileInfo where ParentId = ? and BeRead = ?";

// Binds the fields of the columns from FileName to NamePath, from position first.
bool BindFileFields(CCacheStatement& statement, int first, const CacheFile& f, bool listed) {
  // Zeroing happens on local copies, so the caller's item keeps its own state and progress even
  // though the row gets 0 for both.
  const int state = listed ? 0 : f.State;
  const int progress = listed ? 0 : f.Progress;
  return statement.BindFrom(first, f.Name, f.UpdateTime, f.ParentId, f.Etage, state, f.ShareType, progress, f.BeRead,
                            f.ContentSize, f.ThumbnailUrl, f.FileVersion, f.hType, f.Thumbnail, f.Digest,
                            f.BigThumbnailUrl, f.Style, f.IsFile, f.IsShared, f.NamePath);
}

// A failed cast yields null instead of throwing, which lets the bind lambdas reject a folder among
// the files with a plain false.
const CacheFile* AsFile(const CacheItem* item) { return dynamic_cast<const CacheFile*>(item); }

}  // namespace

bool CFileInfoTable::Create() {
  return m_db.Execute(kCreateFileInfo) && m_db.Execute(kFileCreateParentIndex) && m_db.Execute(kFileCreateStyleIndex);
}

bool CFileInfoTable::QueryFilesByParent(const std::wstring& parentId, CCacheStatement& statement) {
  return PrepareBound(m_db, kFileSelectByParent, statement, parentId);
}

// There is no placeholder to fill, so preparing is enough and the statement can be stepped at
// once.
bool CFileInfoTable::QueryAllFiles(CCacheStatement& statement) { return m_db.Prepare(kFileSelectAll, statement); }

bool CFileInfoTable::QueryFileById(const std::wstring& id, CCacheStatement& statement) {
  return PrepareBound(m_db, kFileSelectById, statement, id);
}

bool CFileInfoTable::QueryFilesByIds(const std::vector<std::wstring>& ids, CCacheStatement& statement) {
  // An empty list would still leave the one placeholder of the constant unbound, and the upper
  // limit bounds the length of the SQL text. A caller with 1200 ids needs three calls, of 500, 500
  // and 200.
  if (ids.empty() || ids.size() > kMaxIdsPerQuery) return false;
  std::u16string sql = kFileSelectByIds;
  // Starts at 1 because the constant already holds the first placeholder. Three ids give "IN
  // (?,?,?)". An id listed twice still returns its row once.
  for (std::size_t i = 1; i < ids.size(); ++i) sql += u",?";
  sql += u")";
  if (!m_db.Prepare(sql, statement)) return false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // SQLite numbers parameters from 1, so element 0 goes to position 1.
    if (!statement.Bind(static_cast<int>(i + 1), ids[i])) {
      // Unbound parameters count as NULL and would silently match nothing, so the statement is
      // finalized to keep the caller from stepping a partly bound query.
      statement.Finalize();
      return false;
    }
  }
  return true;
}

bool CFileInfoTable::QueryFilesByStyle(int style, CCacheStatement& statement) {
  return PrepareBound(m_db, kFileSelectByStyle, statement, style);
}

bool CFileInfoTable::SearchFilesByName(const std::wstring& keyword, CCacheStatement& statement) {
  return PrepareBound(m_db, kFileSearchByName, statement, L"%" + EscapeLikePattern(keyword) + L"%");
}

bool CFileInfoTable::GetFileParentId(const std::wstring& id, std::wstring& parentId) {
  CCacheStatement statement;
  // The text is copied out while the local statement still stands on its row; it would no longer
  // be valid once the statement is finalized at the end of the method.
  return PrepareBound(m_db, kFileSelectParent, statement, id) && statement.NextRow() &&
         CSqliteManager::GetColumnText(statement.Get(), 0, parentId);
}

bool CFileInfoTable::InsertEach(const CacheItemRefs& items, bool listed) {
  auto bind = [listed](CCacheStatement& statement, const CacheItem* item) {
    const CacheFile* file = AsFile(item);
    // Id takes position 1 and the 19 fields take 2 to 20, matching the insert's column list.
    return file != nullptr && statement.Bind(1, file->Id) && BindFileFields(statement, 2, *file, listed);
  };
  return RunForEach(m_db, kFileInsert, items, bind, StepRule::DoneOrConstraint, true);
}

bool CFileInfoTable::InsertFile(const CacheItem& item) { return InsertEach({&item}, false); }
bool CFileInfoTable::InsertFiles(const CacheItemRefs& items) { return InsertEach(items, false); }
bool CFileInfoTable::InsertListedFiles(const CacheItemRefs& items) { return InsertEach(items, true); }

bool CFileInfoTable::UpdateFiles(const CacheItemRefs& items) {
  auto bind = [](CCacheStatement& statement, const CacheItem* item) {
    const CacheFile* file = AsFile(item);
    // The fields fill positions 1 to 19 and the id the where clause at 20. This overwrites the
    // whole row, Thumbnail and BeRead included, so the item must carry current values for them.
    return file != nullptr && BindFileFields(statement, 1, *file, false) && statement.Bind(20, file->Id);
  };
  return RunForEach(m_db, kFileUpdate, items, bind, StepRule::Done, true);
}

bool CFileInfoTable::UpdateFile(const CacheItem& item) { return UpdateFiles({&item}); }

bool CFileInfoTable::UpdateThumbnailStates(const CacheItemRefs& items) {
  auto bind = [](CCacheStatement& statement, const CacheItem* item) {
    const CacheFile* file = AsFile(item);
    // Touches one column, so an item whose other fields are out of date can be passed without
    // writing them back.
    return file != nullptr && statement.BindFrom(1, static_cast<std::int64_t>(file->Thumbnail), file->Id);
  };
  return RunForEach(m_db, kFileThumbnail, items, bind, StepRule::Done, true);
}

bool CFileInfoTable::DeleteFiles(const std::vector<std::wstring>& ids) {
  auto bind = [](CCacheStatement& statement, std::wstring id) {
    // Normalizing works on the lambda's own copy. If it fails, the bind fails and the deletion
    // stops at this id, with the earlier ones already gone.
    return NormalizeCatalogId(id) && statement.Bind(1, id);
  };
  // The last argument makes an empty list a failure here, while the inserts and updates pass true
  // for it.
  return RunForEach(m_db, kFileDelete, ids, bind, StepRule::Done, false);
}

bool CFileInfoTable::DeleteFilesByParent(const std::wstring& parentId) {
  std::wstring id = parentId;
  return NormalizeCatalogId(id) && RunOnce(m_db, kFileDeleteByParent, id);
}

bool CFileInfoTable::MoveFile(const std::wstring& id, const std::wstring& newParentId,
                              const std::wstring& newNamePath) {
  // The new name path must be passed complete, since it replaces the stored text and is not joined
  // to the parent's.
  return RunOnce(m_db, kFileMove, newParentId, newNamePath, id);
}

bool CFileInfoTable::RewriteDescendantNamePaths(const std::wstring& oldNamePath, const std::wstring& newNamePath) {
  // An empty old prefix is a successful no-op. Run as a statement, it would match rows with an
  // empty NamePath or one starting with a backslash and put the new text in front.
  return oldNamePath.empty() || RunOnce(m_db, kFileRewriteNamePaths, newNamePath, oldNamePath);
}

bool CFileInfoTable::UpdateFileShareBits(const std::vector<std::wstring>& ids, int keepMask, int setBits) {
  auto bind = [keepMask, setBits](CCacheStatement& statement, const std::wstring& id) {
    return statement.BindFrom(1, keepMask, setBits, id);
  };
  return RunForEach(m_db, kFileShareBits, ids, bind, StepRule::Done, true);
}

bool CFileInfoTable::SetFilesRead(const std::vector<std::wstring>& ids) {
  auto bind = [](CCacheStatement& statement, const std::wstring& id) { return statement.Bind(1, id); };
  return RunForEach(m_db, kFileSetRead, ids, bind, StepRule::Done, true);
}

bool CFileInfoTable::CountFilesByRead(const std::wstring& parentId, int readValue, int& count) {
  // Rows whose BeRead is NULL are counted for no read value, because an SQL comparison with NULL
  // is never true.
  return AddCount(m_db, kFileCountByRead, parentId, readValue, count);
}
