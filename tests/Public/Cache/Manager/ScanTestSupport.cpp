/*
 * Keeps a scanner's tables in a temporary database and lets tests read them back as maps by id.
 * Store hands out a ScanStore whose callbacks work on this object: deletions run at once instead
 * of being queued, stored values land in a map, and released items are counted. The callbacks
 * capture this, so the ScanDb must outlive whatever uses the store.
 */
#include "ScanTestSupport.h"

#include "Cache/CacheItemRow.h"
#include "Cache/Db/CCacheStatement.h"
#include "plat/Text.h"

ScanDb::ScanDb() {
  connection.Open(plat::FromUtf8(dir.File("Cache.db")));
  folders.Create();
  files.Create();
}

ScanStore ScanDb::Store() {
  return ScanStore{connection, folders, files,
                   [this](const std::vector<std::wstring>& ids) {
                     for (const std::wstring& id : ids) DeleteTree(id);
                   },
                   [this](int key, const std::wstring& value) {
                     values[key] = value;
                     return true;
                   },
                   [this](CacheItemList& items) {
                     // Counted before the clear, which would leave a size of zero.
                     released += static_cast<int>(items.size());
                     items.clear();
                   }};
}

void ScanDb::DeleteTree(const std::wstring& id) {
  // Noted before the descent, so a parent precedes its children: deleting A with child B records
  // A, then B.
  deletedTrees.push_back(id);
  std::vector<std::wstring> children;
  // The child ids are read first, because the deletes below remove the rows that name them.
  folders.GetChildCatalogIds(id, children);
  for (const std::wstring& child : children) DeleteTree(child);
  folders.DeleteCatalogsByParent(id);
  files.DeleteFilesByParent(id);
  folders.DeleteCatalogs({id});
}

std::map<std::wstring, std::unique_ptr<CacheFolder>> ScanDb::Folders() {
  std::map<std::wstring, std::unique_ptr<CacheFolder>> rows;
  CCacheStatement statement;
  connection.Prepare(u"SELECT * FROM CatalogInfo", statement);
  while (statement.NextRow()) {
    // A row that cannot be read is skipped. The move is only a cast until the assignment runs, so
    // row->Id is still valid as the key.
    if (auto row = ReadCatalogRow(statement.Get())) rows[row->Id] = std::move(row);
  }
  return rows;
}

std::map<std::wstring, std::unique_ptr<CacheFile>> ScanDb::Files() {
  std::map<std::wstring, std::unique_ptr<CacheFile>> rows;
  CCacheStatement statement;
  connection.Prepare(u"SELECT * FROM FileInfo", statement);
  while (statement.NextRow()) {
    if (auto row = ReadFileRow(statement.Get())) rows[row->Id] = std::move(row);
  }
  return rows;
}

bool ScanDb::InsertFolder(const std::wstring& id, const std::wstring& parentId, const std::wstring& name,
                          const std::wstring& namePath, const std::wstring& path, const std::wstring& etage) {
  CacheFolder row;
  row.Id = id;
  row.ParentId = parentId;
  row.Name = name;
  row.NamePath = namePath;
  row.Path = path;
  row.Etage = etage;
  return folders.InsertCatalog(row);
}
