#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Transfer/ITransferCacheOwner.h"

namespace xfertest {

// The cache manager's side of the transfer state store, recorded: folder rows to read,
// every transaction with the rows inserted in it, released ids and the flags.
class FakeCacheOwner : public ITransferCacheOwner {
 public:
  struct Row {
    std::wstring namePath;
    std::wstring path;
  };
  // One inserted row: table ("file" or "catalog"), Id, NamePath and, for folders, Path.
  struct Inserted {
    std::wstring table, id, namePath, path;
    bool operator==(const Inserted&) const = default;
  };
  friend void PrintTo(const Inserted& row, std::ostream* out);

  bool database = true;
  std::map<std::wstring, Row> rows;  // CatalogInfo rows by folder id
  std::vector<std::vector<Inserted>> transactions;
  std::vector<std::wstring> released;
  int refreshes = 0;
  int databaseChanged = 0;
  std::map<std::wstring, short> styles;
  std::wstring parentAnswer;
  std::vector<std::pair<std::wstring, plat::DWORD>> parentQueries;

  bool HasDatabase() override { return database; }
  CacheItemPtr LoadFolderRow(const std::wstring& folderId) override;
  void BeginTransaction() override;
  void CommitTransaction() override { open_ = false; }
  void InsertListedFiles(const std::vector<const CacheItem*>& items) override { Insert(L"file", items); }
  void InsertListedCatalogs(const std::vector<const CacheItem*>& items) override { Insert(L"catalog", items); }
  void SetDatabaseChanged() override { ++databaseChanged; }
  void ReleaseItems(CacheItemList items) override;
  void SetRefreshFlag() override { ++refreshes; }
  short FileStyle(const std::wstring& name) override;
  std::wstring QueryParentId(const std::wstring& itemId, plat::DWORD timeoutMs) override;

  // Every row inserted, in order, whatever transaction it was in.
  std::vector<Inserted> AllInserted() const;

 private:
  void Insert(const wchar_t* table, const std::vector<const CacheItem*>& items);
  bool open_ = false;
};

}  // namespace xfertest
