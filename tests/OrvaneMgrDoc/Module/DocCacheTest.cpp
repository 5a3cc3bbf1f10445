// The module's way into the catalogue cache (codes 1148, 1186, 4897): nothing waits or is
// written before the cache runs; against a running cache the new folders land in Cache.db
// under their parents and items are marked shared.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Module/CDocCache.h"
#include "Module/CDocAddrCatalog.h"
#include "RunningDocCache.h"
#include "Module/NewFolderRow.h"
#include "StaticTable/StaticTable.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"
#include "server/src/disk/CatalogInfo.h"

namespace {

tagCatalogInfo Folder(const wchar_t* id, const wchar_t* name, const std::wstring& parent) {
  tagCatalogInfo folder;
  folder.catalogID = id;
  folder.catalogName = name;
  folder.parentCatalogID = parent;
  folder.updateTime = L"20261215080000";
  folder.catalogLevel = L"2";
  return folder;
}

CacheItemList TwoItems() {
  CacheItemList items;
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = L"F1";
  items.push_back(std::move(folder));
  auto file = std::make_unique<CacheFile>();
  file->Id = L"C1";
  items.push_back(std::move(file));
  return items;
}

// Before the window starts the cache: a query answers nothing at once, no Cache.db is made
// for an unknown account, 1186 returns and 4897 still frees the sender's list.
TEST(DocCacheIdle, AnswersAtOnceAndWritesNothing) {
  CCacheManager manager;
  CDocCache cache(manager);
  EXPECT_FALSE(cache.QueryFolder(MY_FILE_ID).has_value());
  AddNewFolder(cache, Folder(L"N1", L"新建", MY_FILE_ID));
  EXPECT_FALSE(std::filesystem::exists(plat::ToUtf8(manager.GetDbPath())));

  CacheItemList items = TwoItems();
  cache.SetItemsShared(reinterpret_cast<plat::WPARAM>(&items), 1);
  cache.ClearItemList(reinterpret_cast<plat::LPARAM>(&items));
  EXPECT_TRUE(items.empty());
  cache.ClearItemList(0);
}

using DocCacheRunning = RunningDocCache;

// A folder made under the root, then one under it: each row carries its parent's id path
// and name path, and a folder whose parent the cache does not know is left out.
TEST_F(DocCacheRunning, NewFoldersEnterUnderTheirParents) {
  const std::wstring root = MY_FILE_ID;
  AddNewFolder(*cache_, Folder(L"DOCNEW1", L"报告", root));
  const std::optional<CacheFolderRow> first = cache_->QueryFolder(L"DOCNEW1");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->path, root + L"/DOCNEW1");
  EXPECT_EQ(first->namePath, L"我的文件\\报告");

  AddNewFolder(*cache_, Folder(L"DOCNEW2", L"二月", L"DOCNEW1"));
  const std::optional<CacheFolderRow> second = cache_->QueryFolder(L"DOCNEW2");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->path, root + L"/DOCNEW1/DOCNEW2");
  EXPECT_EQ(second->parentId, L"DOCNEW1");
  EXPECT_EQ(second->namePath, L"我的文件\\报告\\二月");

  AddNewFolder(*cache_, Folder(L"DOCNEW3", L"孤儿", L"NO-SUCH-PARENT"));
  EXPECT_FALSE(cache_->QueryFolder(L"DOCNEW3").has_value());
}

// The address bar's catalogue: a folder's path from the root, and the root's child folders.
TEST_F(DocCacheRunning, AddressBarPathsAndChildren) {
  AddNewFolder(*cache_, Folder(L"DOCADR1", L"账单", MY_FILE_ID));
  AddNewFolder(*cache_, Folder(L"DOCADR2", L"三月", L"DOCADR1"));
  CDocAddrCatalog catalog(*manager_);
  const std::vector<IAddrCatalog::Pair> path = catalog.PathItems(L"DOCADR2");
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0].first, MY_FILE_ID);
  EXPECT_EQ(path[1], (IAddrCatalog::Pair{L"DOCADR1", L"账单"}));
  EXPECT_EQ(path[2], (IAddrCatalog::Pair{L"DOCADR2", L"三月"}));
  EXPECT_TRUE(catalog.PathItems(L"NO-SUCH-FOLDER").empty());

  const std::vector<IAddrCatalog::Pair> children = catalog.ChildFolders(L"DOCADR1");
  EXPECT_EQ(children, (std::vector<IAddrCatalog::Pair>{{L"DOCADR2", L"三月"}}));
}

// 1186 sets the contacts bit of the listed folder in Cache.db and clears it again.
TEST_F(DocCacheRunning, ItemsMarkedSharedAndBack) {
  AddNewFolder(*cache_, Folder(L"DOCSHR1", L"共享", MY_FILE_ID));
  CacheItemList items;
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = L"DOCSHR1";
  items.push_back(std::move(folder));

  const auto shareType = [&] {
    std::unique_ptr<CacheFolder> row;
    return manager_->QueryItemSync(L"DOCSHR1", row) && row ? row->ShareType : -1;
  };
  cache_->SetItemsShared(reinterpret_cast<plat::WPARAM>(&items), 1);
  EXPECT_EQ(shareType() & 2, 2);
  cache_->SetItemsShared(reinterpret_cast<plat::WPARAM>(&items), 0);
  EXPECT_EQ(shareType() & 2, 0);
}

}  // namespace
