#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Module/NewFolderRow.h"
#include "server/src/disk/CatalogInfo.h"

namespace {

tagCatalogInfo Folder(const wchar_t* parent) {
  tagCatalogInfo folder;
  folder.catalogID = L"NEW01";
  folder.catalogName = L"报告";
  folder.parentCatalogID = parent;
  folder.updateTime = L"20261215080000";
  folder.catalogLevel = L"3";
  return folder;
}

// Records what the module asks of the cache.
class FakeCache final : public IDocCache {
 public:
  std::optional<CacheFolderRow> parent;
  std::vector<std::wstring> queried;
  std::vector<CacheFolderRow> inserted;
  std::vector<std::wstring> changed;

  std::optional<CacheFolderRow> QueryFolder(const std::wstring& id) override {
    queried.push_back(id);
    return parent;
  }
  void InsertFolder(const CacheFolderRow& row) override { inserted.push_back(row); }
  void FolderChanged(const std::wstring& folderId) override { changed.push_back(folderId); }
  void SetItemsShared(plat::WPARAM, plat::LPARAM) override {}
  void ClearItemList(plat::LPARAM) override {}
  void CloseCache() override {}
};

// Under a cached parent the row continues the parent's id path and name path.
TEST(NewFolderRowTest, UnderCachedParent) {
  CacheFolderRow parent;
  parent.path = L"00019700101000000001/P1";
  parent.namePath = L"我的文件\\工作";
  const auto row = MakeNewFolderRow(Folder(L"P1"), parent);
  ASSERT_TRUE(row);
  EXPECT_EQ(L"00019700101000000001/P1/NEW01", row->path);
  EXPECT_EQ(L"我的文件\\工作\\报告", row->namePath);
  EXPECT_EQ(L"P1", row->parentId);
  EXPECT_EQ(L"NEW01", row->id);
  EXPECT_EQ(L"报告", row->name);
  EXPECT_EQ(L"20261215080000", row->updateTime);
  EXPECT_EQ(3, row->catalogLevel);
}

// A parent id naming the root (also inside a longer text) puts the folder under the root.
TEST(NewFolderRowTest, UnderTheRoot) {
  for (const wchar_t* parent : {L"00019700101000000001", L"x/00019700101000000001"}) {
    const auto row = MakeNewFolderRow(Folder(parent), std::nullopt);
    ASSERT_TRUE(row) << parent;
    EXPECT_EQ(L"00019700101000000001/NEW01", row->path);
    EXPECT_EQ(L"00019700101000000001", row->parentId);
    EXPECT_EQ(L"我的文件\\报告", row->namePath);
  }
}

// Neither cached nor the root, or a record without an id: nothing reaches the cache.
TEST(NewFolderRowTest, InsertsNothingWithoutAPlace) {
  FakeCache cache;
  AddNewFolder(cache, Folder(L"ELSEWHERE"));
  EXPECT_EQ(std::vector<std::wstring>{L"ELSEWHERE"}, cache.queried);
  EXPECT_TRUE(cache.inserted.empty());

  tagCatalogInfo noId = Folder(L"00019700101000000001");
  noId.catalogID.clear();
  AddNewFolder(cache, noId);
  EXPECT_TRUE(cache.inserted.empty());

  AddNewFolder(cache, Folder(L"00019700101000000001"));
  ASSERT_EQ(1u, cache.inserted.size());
  EXPECT_EQ(L"NEW01", cache.inserted[0].id);
}

// The parent of a folder made elsewhere lists again where the view shows it, whether the
// cache could take the folder in or not; a record without a parent names no folder.
TEST(NewFolderRowTest, ParentListsAgain) {
  FakeCache cache;
  AddNewFolder(cache, Folder(L"ELSEWHERE"));
  AddNewFolder(cache, Folder(L"P00019700101000000001"));
  AddNewFolder(cache, Folder(L""));
  EXPECT_EQ((std::vector<std::wstring>{L"ELSEWHERE", L"P00019700101000000001"}), cache.changed);
  EXPECT_EQ(1u, cache.inserted.size());
}

}  // namespace
