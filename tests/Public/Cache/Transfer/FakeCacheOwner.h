#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Transfer/ITransferCacheOwner.h"
#include "support/TempHome.h"

namespace xfertest {

// The cache manager's side of the transfer state store: a real Cache.db in a temporary
// folder, folder rows to read (the manager's own reader), released ids and the flags.
class FakeCacheOwner : public ITransferCacheOwner {
 public:
  struct Row {
    std::wstring namePath;
    std::wstring path;
  };
  // One stored row: table ("file" or "catalog"), Id, NamePath and, for folders, Path.
  struct Stored {
    std::wstring table, id, namePath, path;
    bool operator==(const Stored&) const = default;
  };
  friend void PrintTo(const Stored& row, std::ostream* out);

  FakeCacheOwner();
  ~FakeCacheOwner() override;

  bool database = true;              // false: Cache.db is not open
  std::map<std::wstring, Row> rows;  // what LoadFolderRow finds, by folder id
  std::vector<std::wstring> released;
  int refreshes = 0;
  int databaseChanged = 0;
  std::map<std::wstring, short> styles;
  std::wstring parentAnswer;
  std::vector<std::pair<std::wstring, plat::DWORD>> parentQueries;

  CCacheDatabase* Database() override { return database ? db_.get() : nullptr; }
  CacheItemPtr LoadFolderRow(const std::wstring& folderId) override;
  void SetDatabaseChanged() override { ++databaseChanged; }
  void ReleaseItems(CacheItemList& items) override;
  void SetRefreshFlag() override { ++refreshes; }
  short FileStyle(const std::wstring& name) override;
  std::wstring QueryParentId(const std::wstring& itemId, plat::DWORD timeoutMs) override;
  ICacheCatalog* Catalog() override { return nullptr; }

  // The rows of Cache.db under the parent: folders, then files.
  std::vector<Stored> StoredUnder(const std::wstring& parentId);

 private:
  support::TempDir dir_;
  std::unique_ptr<CCacheDatabase> db_;
};

}  // namespace xfertest
