#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "plat/Text.h"

namespace {

class CacheManagerRowsTest : public ManagerTest {
 protected:
  // The current folder is `current`, holding the given items.
  void Show(const std::wstring& current, CacheItemList items) {
    manager.curFolderItem = Folder(current, L"00019700101000000001", L"cur", L"我的文件\\cur");
    for (CacheItemPtr& item : items) getter.AdoptItem(std::move(item));
  }
};

}  // namespace

// Free names for copies landing in the current folder: numbered until no item of the same
// sort and no earlier name of the batch has it; elsewhere the name stays.
TEST_F(CacheManagerRowsTest, MakeUniqueName) {
  CacheItemList items;
  items.push_back(File(L"f1", L"CUR", L"a.txt"));
  items.push_back(File(L"f2", L"CUR", L"a (1).txt"));
  items.push_back(File(L"f3", L"CUR", L"b"));
  items.push_back(File(L"f4", L"CUR", L"a."));
  items.push_back(Folder(L"d1", L"CUR", L"Docs"));
  const std::wstring emoji(130, L'\U0001F600');  // 260 UTF-16 units
  items.push_back(File(L"f5", L"CUR", emoji + L".txt"));
  Show(L"CUR", std::move(items));
  struct Case {
    const wchar_t* parent;
    std::wstring name;
    bool folder;
    std::vector<std::wstring> batch;
    std::wstring expected;
  } cases[] = {
      {L"CUR", L"a.txt", false, {}, L"a (2).txt"},
      {L"CUR", L"a.txt", true, {}, L"a.txt"},  // files of that name do not count for a folder
      {L"CUR", L"b", false, {}, L"b (1)"},
      {L"CUR", L"a.", false, {}, L"a (1)."},
      {L"CUR", L"Docs", true, {L"Docs (1)"}, L"Docs (2)"},
      {L"CUR", L"new.txt", false, {L"new.txt"}, L"new (1).txt"},
      {L"OTHER", L"a.txt", false, {L"a.txt"}, L"a.txt"},
      // The stem gives way to the number within 259 UTF-16 units, whole characters only.
      {L"CUR", emoji + L".txt", false, {}, std::wstring(125, L'\U0001F600') + L" (1).txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.name));
    EXPECT_EQ(manager.MakeUniqueName(c.parent, c.name, c.folder, c.batch), c.expected);
  }
}

// Ids of at most 42 characters stay; longer ones become their last path component.
TEST_F(CacheManagerRowsTest, CutIdPath) {
  const std::wstring id = L"00019700101000000777";
  struct Case {
    std::wstring in;
    bool ok;
    std::wstring out;
  } cases[] = {
      {std::wstring(43, L'1'), false, std::wstring(43, L'1')},
      {id + L"/" + id + L"/" + L"00019700101000000888", true, L"00019700101000000888"},
      {id + L"/" + id, true, id + L"/" + id},
      {id + L"\\" + id + L"\\" + L"00019700101000000999", true, L"00019700101000000999"},
      {L"x/" + std::wstring(50, L'2'), true, std::wstring(42, L'2')},
  };
  for (const Case& c : cases) {
    std::wstring text = c.in;
    EXPECT_EQ(CCacheManager::CutIdPath(text), c.ok) << plat::ToUtf8(c.in);
    EXPECT_EQ(text, c.out);
  }
}

// Rows by ids: ids without a row add nothing; writes of rows go by kind; an empty list
// writes nothing and says so.
TEST_F(CacheManagerRowsTest, RowsByIdsAndWrites) {
  CacheItemList files;
  files.push_back(File(L"f1", L"P", L"one"));
  CacheItemList folders;
  folders.push_back(Folder(L"d1", L"P", L"dir"));
  folders.push_back(Folder(L"d2", L"P", L"dir2"));
  ASSERT_TRUE(manager.AddCltOrCtnToDB(files, folders));
  CacheItemList read;
  EXPECT_TRUE(manager.LoadItemsByIds({L"d1", L"missing", L"d2"}, kCacheItemFolder, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1]->Name, L"dir2");
  read[0]->Name = L"renamed";
  EXPECT_TRUE(manager.WriteItems(kCacheItemFolder, {read[0].get()}));
  EXPECT_FALSE(manager.WriteItems(kCacheItemFile, {}));
  CacheItemList again;
  EXPECT_TRUE(manager.LoadItemsByIds({L"d1", L"f1"}, kCacheItemFolder, again));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]->Name, L"renamed");
  EXPECT_TRUE(manager.LoadItemsByIds({L"f1"}, kCacheItemFile, again));
  EXPECT_EQ(again.size(), 1u);
}

// Temporary ids give way to the real ones, paths rebuilt from the current folder; items
// pinned by the transfer states keep their match flag when a listing starts.
TEST_F(CacheManagerRowsTest, ReplaceIdsAndMatchFlags) {
  CacheItemList items;
  items.push_back(Folder(L"VID_1", L"CUR", L"made"));
  items.push_back(File(L"VID_2", L"CUR", L"up.txt"));
  items.back()->MatchFlag = 8;
  items.push_back(File(L"f3", L"CUR", L"x.txt"));
  items.back()->MatchFlag = 1;
  Show(L"CUR", std::move(items));
  manager.ReplaceItemIds({{L"VID_1", L"D9"}, {L"VID_2", L"F9"}, {L"VID_none", L"X"}});
  const CacheItemList& now = getter.AllItems();
  EXPECT_EQ(now[0]->Id, L"D9");
  EXPECT_EQ(static_cast<const CacheFolder&>(*now[0]).Path, L"00019700101000000001/CUR/D9");
  EXPECT_EQ(now[0]->NamePath, L"我的文件\\cur\\made");
  EXPECT_EQ(now[1]->Id, L"F9");
  EXPECT_EQ(now[1]->NamePath, L"我的文件\\cur");
  manager.ClearMatchFlags();
  EXPECT_EQ(now[1]->MatchFlag, 8);
  EXPECT_EQ(now[2]->MatchFlag, 0);
}
