#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCatalogInfoTable.h"
#include "Cache/Db/CFileInfoTable.h"
#include "Cache/Db/CSqliteManager.h"
#include "Cache/Manager/CScanWriter.h"
#include "support/TempHome.h"

// A Cache.db of its own in a temporary folder, with the tables the scanner writes and a
// ScanStore over it that deletes queued subtrees at once and keeps stored values in memory.
class ScanDb {
 public:
  ScanDb();

  ScanStore Store();

  // Every row of a table, by id.
  std::map<std::wstring, std::unique_ptr<CacheFolder>> Folders();
  std::map<std::wstring, std::unique_ptr<CacheFile>> Files();
  bool InsertFolder(const std::wstring& id, const std::wstring& parentId, const std::wstring& name,
                    const std::wstring& namePath, const std::wstring& path, const std::wstring& etage = L"");

  support::TempDir dir;
  CSqliteManager connection;
  CCatalogInfoTable folders{connection};
  CFileInfoTable files{connection};
  std::map<int, std::wstring> values;     // stored KeyValueTable values
  std::vector<std::wstring> deletedTrees;  // subtrees queued for deletion, in order
  int released = 0;                        // items handed to the release thread

 private:
  void DeleteTree(const std::wstring& id);
};
