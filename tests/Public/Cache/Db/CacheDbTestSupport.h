#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheStatement.h"
#include "Cache/Db/CCatalogInfoTable.h"
#include "Cache/Db/CFileInfoTable.h"
#include "Cache/Db/CSqliteManager.h"
#include "support/TempHome.h"

namespace cachedbtest {

std::unique_ptr<CacheFolder> Folder(const std::wstring& id, const std::wstring& parentId,
                                    const std::wstring& name = L"folder");
std::unique_ptr<CacheFile> File(const std::wstring& id, const std::wstring& parentId,
                                const std::wstring& name = L"file");

// Every row the statement still yields, read with the row readers.
std::vector<std::unique_ptr<CacheFolder>> FolderRows(CCacheStatement& statement);
std::vector<std::unique_ptr<CacheFile>> FileRows(CCacheStatement& statement);

// The ids of items, in order.
template <class List>
std::vector<std::wstring> Ids(const List& items) {
  std::vector<std::wstring> ids;
  for (const auto& item : items) ids.push_back(item->Id);
  return ids;
}

// A Cache.db in a fresh folder with CatalogInfo and FileInfo created.
class CacheDbFixture {
 public:
  CacheDbFixture();
  std::wstring Path() const;

  support::TempDir dir;
  CSqliteManager db;
  CCatalogInfoTable folders{db};
  CFileInfoTable files{db};

  std::unique_ptr<CacheFolder> StoredFolder(const std::wstring& id);
  std::unique_ptr<CacheFile> StoredFile(const std::wstring& id);
  // Rows counted through a second connection to the file.
  int Count(const char* table);
};

}  // namespace cachedbtest
