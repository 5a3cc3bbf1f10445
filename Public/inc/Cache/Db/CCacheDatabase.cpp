/*
 * Joins the tables of one cache file on a single connection and adds the operations that need more
 * than one table or a row reader. Open must succeed before CreateTables, and both before any row
 * work. Reads run a table's select and pass its statement through ReadRows; writes go straight to
 * the table objects. Deletions of whole subtrees are only queued here and carried out by the
 * deleter.
 */
#include "Cache/Db/CCacheDatabase.h"

#include "Cache/CacheItemRow.h"
#include "Cache/CacheType.h"

namespace {

bool IsFolder(const CacheItem& item) { return item.IsFile == kCacheItemFolder; }

// The items of the kind's table: folders (IsFile 0) or all the others.
std::vector<const CacheItem*> OfKind(const CacheItemRefs& items, bool folders) {
  std::vector<const CacheItem*> chosen;
  for (const CacheItem* item : items) {
    if (item != nullptr && IsFolder(*item) == folders) chosen.push_back(item);
  }
  return chosen;
}

std::vector<std::wstring> IdsOf(const std::vector<const CacheItem*>& items) {
  std::vector<std::wstring> ids;
  ids.reserve(items.size());
  for (const CacheItem* item : items) ids.push_back(item->Id);
  return ids;
}

}  // namespace

// The table members are built on m_connection, so it must stay declared above them.
CCacheDatabase::CCacheDatabase(int kind, plat::Clock& clock) : m_kind(kind), m_deleter(clock) {}

CCacheDatabase::~CCacheDatabase() { StopDeleter(); }

bool CCacheDatabase::Open(const std::wstring& path) {
  if (!m_connection.Open(path)) return false;
  // The deleter gets the path only once the file has opened. A failure of the sharing step below
  // still returns false, with the path already set.
  m_deleter.SetDatabasePath(path);
  return m_connection.ShareWithOtherConnections(kBusyWaitMs);
}

bool CCacheDatabase::CreateTables() {
  if (!m_folderTable.Create() || !m_fileTable.Create()) return false;
  // Kind 3 and above ends here, with the account table and no sharer table.
  if (m_kind > kSentSharesCache) return m_pubAccTable.Create() && m_keyValueTable.Create();
  if (!m_keyValueTable.Create()) return false;
  // Own files need no sharer table and succeed at once; kinds 1 and 2 depend on its creation.
  return m_kind == kOwnFilesCache || m_sharerTable.Create();
}

// An unreadable row is dropped without failing the read. On a step error the rows read so far stay
// in out, so a false result does not mean an empty list.
bool CCacheDatabase::ReadRows(CCacheStatement& statement, bool files, CacheItemList& out) {
  int rc = SQLITE_ROW;
  while ((rc = statement.Step()) == SQLITE_ROW) {
    CacheItemPtr item;
    if (files)
      item = ReadFileRow(statement.Get());
    else
      item = ReadCatalogRow(statement.Get());
    if (item != nullptr) out.push_back(std::move(item));
  }
  // The loop ends on any code but a row; only SQLITE_DONE means that the whole result was seen.
  return rc == SQLITE_DONE;
}

bool CCacheDatabase::ReadFolderChildren(const std::wstring& parentId, CacheItemList& out) {
  CCacheStatement statement;
  return m_folderTable.QueryCatalogsByParent(parentId, statement) && ReadRows(statement, false, out);
}

bool CCacheDatabase::ReadFileChildren(const std::wstring& parentId, CacheItemList& out) {
  CCacheStatement statement;
  return m_fileTable.QueryFilesByParent(parentId, statement) && ReadRows(statement, true, out);
}

bool CCacheDatabase::ReadChildFolderNames(const std::wstring& parentId,
                                          std::vector<std::pair<std::wstring, std::wstring>>& out) {
  return m_folderTable.ListCatalogIdsAndNames(parentId, out);
}

bool CCacheDatabase::UpdateFolderRows(const CacheItemRefs& items) { return m_folderTable.UpdateCatalogs(items); }
bool CCacheDatabase::UpdateFileRows(const CacheItemRefs& items) { return m_fileTable.UpdateFiles(items); }
bool CCacheDatabase::InsertFolderRows(const CacheItemRefs& items) { return m_folderTable.InsertCatalogs(items); }
bool CCacheDatabase::InsertFileRows(const CacheItemRefs& items) { return m_fileTable.InsertFiles(items); }

bool CCacheDatabase::UpdateRow(const CacheItem* item) {
  if (item == nullptr) return false;
  return item->IsFile == kCacheItemFile ? m_fileTable.UpdateFile(*item) : m_folderTable.UpdateCatalog(*item);
}

bool CCacheDatabase::InsertRow(const CacheItem* item) {
  if (item == nullptr) return false;
  return item->IsFile == kCacheItemFile ? m_fileTable.InsertFile(*item) : m_folderTable.InsertCatalog(*item);
}

// The old Path and NamePath must be read before MoveCatalog overwrites them, as they are the
// prefixes to replace below the folder. For example, moving "1/5" to "2/5" turns "1/5/9" into
// "2/5/9". A missing or unreadable row returns false before anything is written; a later failure
// leaves the earlier updates for the caller's transaction to undo.
bool CCacheDatabase::MoveFolderRow(const FolderPlace& place) {
  CCacheStatement statement;
  if (!m_folderTable.QueryCatalogById(place.Id, statement) || !statement.NextRow()) return false;
  const auto before = ReadCatalogRow(statement.Get());
  // Ends the select so that it is not left open across the updates of the same table.
  statement.Finalize();
  return before != nullptr && m_folderTable.MoveCatalog(place.Id, place.ParentId, place.Path, place.NamePath) &&
         m_folderTable.RewriteDescendantPaths(before->Path, place.Path, before->NamePath, place.NamePath) &&
         m_fileTable.RewriteDescendantNamePaths(before->NamePath, place.NamePath);
}

// With keepMask 2 and setBits 0, a ShareType of 3 becomes 2: the link bit goes and the contacts
// bit stays. If the folder update fails, the files are not touched.
bool CCacheDatabase::SetShareBits(const CacheItemRefs& items, int keepMask, int setBits) {
  return m_folderTable.UpdateCatalogShareBits(IdsOf(OfKind(items, true)), keepMask, setBits) &&
         m_fileTable.UpdateFileShareBits(IdsOf(OfKind(items, false)), keepMask, setBits);
}

bool CCacheDatabase::ReadScannerKeys(std::wstring& syncToken, std::wstring& snapshotToken) {
  // Both keys are looked up before the results are combined, so a missing sync token does not stop
  // the snapshot token from being read.
  const bool sync = m_keyValueTable.GetKeyValue(CKeyValueTable::kSyncTokenKey, syncToken);
  const bool snapshot = m_keyValueTable.GetKeyValue(CKeyValueTable::kSnapshotTokenKey, snapshotToken);
  return sync && snapshot;
}

int CCacheDatabase::AddDeleteIds(const std::vector<std::wstring>& ids) {
  m_deleter.Add(ids);
  return 1;
}

void CCacheDatabase::StopDeleter() { m_deleter.Stop(); }
