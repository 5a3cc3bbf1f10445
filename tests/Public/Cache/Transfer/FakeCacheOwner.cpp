#include "FakeCacheOwner.h"

#include <gtest/gtest.h>

#include "Cache/CacheFolder.h"
#include "plat/Text.h"

namespace xfertest {

CacheItemPtr FakeCacheOwner::LoadFolderRow(const std::wstring& folderId) {
  auto row = rows.find(folderId);
  if (row == rows.end()) return nullptr;
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = folderId;
  folder->NamePath = row->second.namePath;
  folder->Path = row->second.path;
  return folder;
}

void FakeCacheOwner::BeginTransaction() {
  EXPECT_FALSE(open_) << "transactions do not nest";
  open_ = true;
  transactions.emplace_back();
}

void FakeCacheOwner::Insert(const wchar_t* table, const std::vector<const CacheItem*>& items) {
  EXPECT_TRUE(open_) << "inserts run inside a transaction";
  EXPECT_FALSE(items.empty()) << "no insert of an empty list";
  for (const CacheItem* item : items) {
    const auto* folder = dynamic_cast<const CacheFolder*>(item);
    transactions.back().push_back({table, item->Id, item->NamePath, folder ? folder->Path : L""});
  }
}

void FakeCacheOwner::ReleaseItems(CacheItemList items) {
  for (const CacheItemPtr& item : items) released.push_back(item->Id);
}

short FakeCacheOwner::FileStyle(const std::wstring& name) {
  auto style = styles.find(name);
  return style == styles.end() ? 0 : style->second;
}

std::wstring FakeCacheOwner::QueryParentId(const std::wstring& itemId, plat::DWORD timeoutMs) {
  parentQueries.emplace_back(itemId, timeoutMs);
  return parentAnswer;
}

void PrintTo(const FakeCacheOwner::Inserted& row, std::ostream* out) {
  *out << plat::ToUtf8(row.table + L" " + row.id + L" [" + row.namePath + L"] [" + row.path + L"]");
}

std::vector<FakeCacheOwner::Inserted> FakeCacheOwner::AllInserted() const {
  std::vector<Inserted> all;
  for (const auto& transaction : transactions) all.insert(all.end(), transaction.begin(), transaction.end());
  return all;
}

}  // namespace xfertest
