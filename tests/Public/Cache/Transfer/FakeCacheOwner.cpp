#include "FakeCacheOwner.h"

#include <gtest/gtest.h>

#include "Cache/CacheFolder.h"
#include "plat/Text.h"

namespace xfertest {

FakeCacheOwner::FakeCacheOwner() : db_(std::make_unique<CCacheDatabase>()) {
  EXPECT_TRUE(db_->Open(plat::FromUtf8(dir_.File("Cache.db"))));
  EXPECT_TRUE(db_->CreateTables());
}

FakeCacheOwner::~FakeCacheOwner() = default;

CacheItemPtr FakeCacheOwner::LoadFolderRow(const std::wstring& folderId) {
  auto row = rows.find(folderId);
  if (row == rows.end()) return nullptr;
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = folderId;
  folder->NamePath = row->second.namePath;
  folder->Path = row->second.path;
  return folder;
}

void FakeCacheOwner::ReleaseItems(CacheItemList& items) {
  for (const CacheItemPtr& item : items) released.push_back(item->Id);
  items.clear();
}

short FakeCacheOwner::FileStyle(const std::wstring& name) {
  auto style = styles.find(name);
  return style == styles.end() ? 0 : style->second;
}

std::wstring FakeCacheOwner::QueryParentId(const std::wstring& itemId, plat::DWORD timeoutMs) {
  parentQueries.emplace_back(itemId, timeoutMs);
  return parentAnswer;
}

void PrintTo(const FakeCacheOwner::Stored& row, std::ostream* out) {
  *out << plat::ToUtf8(row.table + L" " + row.id + L" [" + row.namePath + L"] [" + row.path + L"]");
}

std::vector<FakeCacheOwner::Stored> FakeCacheOwner::StoredUnder(const std::wstring& parentId) {
  CacheItemList folders, files;
  EXPECT_TRUE(db_->ReadFolderChildren(parentId, folders));
  EXPECT_TRUE(db_->ReadFileChildren(parentId, files));
  std::vector<Stored> stored;
  for (const CacheItemPtr& folder : folders) {
    stored.push_back({L"catalog", folder->Id, folder->NamePath, static_cast<CacheFolder&>(*folder).Path});
  }
  for (const CacheItemPtr& file : files) stored.push_back({L"file", file->Id, file->NamePath, L""});
  return stored;
}

}  // namespace xfertest
