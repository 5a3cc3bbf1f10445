#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CacheDbTestSupport.h"
#include "CacheItemTestSupport.h"

namespace {

using cachedbtest::CacheDbFixture;
using cachedbtest::File;
using cachedbtest::FolderRows;
using cachedbtest::Ids;
using Names = std::vector<std::wstring>;

// A folder with every stored field set to its own value; the fields that are not stored stay 0.
std::unique_ptr<CacheFolder> FullFolder(int seed, const std::wstring& id) {
  auto folder = std::make_unique<CacheFolder>();
  cachetest::Fill(*folder, seed);
  folder->Id = id;
  folder->Name = L"照片 " + std::to_wstring(seed);
  folder->QueryTime = (std::int64_t{1} << 40) + seed;
  folder->ContentSize = 5368709120.0 + seed;
  folder->Related = 0;
  folder->MatchFlag = 0;
  folder->Reserved = 0;
  return folder;
}

class CatalogInfoTableTest : public ::testing::Test, public CacheDbFixture {
 protected:
  void Store(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> idsAndParents) {
    for (const auto& [id, parent] : idsAndParents) ASSERT_TRUE(folders.InsertCatalog(*cachedbtest::Folder(id, parent)));
  }
  Names Children(const std::wstring& parentId) {
    CCacheStatement statement;
    EXPECT_TRUE(folders.QueryCatalogsByParent(parentId, statement));
    Names ids = Ids(FolderRows(statement));
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  short ShareType(const std::wstring& id) { return StoredFolder(id)->ShareType; }
};

// Every column goes in with the insert and the update and comes back in its own field.
TEST_F(CatalogInfoTableTest, EveryColumnRoundTripsThroughInsertAndUpdate) {
  auto inserted = FullFolder(1, L"c1");
  ASSERT_TRUE(folders.InsertCatalog(*inserted));
  EXPECT_EQ(cachetest::Dump(*StoredFolder(L"c1")), cachetest::Dump(*inserted));

  auto updated = FullFolder(2, L"c1");
  ASSERT_TRUE(folders.UpdateCatalog(*updated));
  EXPECT_EQ(cachetest::Dump(*StoredFolder(L"c1")), cachetest::Dump(*updated));
}

// An id already stored is no failure of the insert, and its row stays as it was.
TEST_F(CatalogInfoTableTest, InsertOfAStoredIdKeepsTheStoredRow) {
  auto first = FullFolder(1, L"c1");
  auto second = FullFolder(2, L"c1");
  auto other = FullFolder(3, L"c2");
  ASSERT_TRUE(folders.InsertCatalog(*first));
  EXPECT_TRUE(folders.InsertCatalogs({second.get(), other.get()}));
  EXPECT_EQ(cachetest::Dump(*StoredFolder(L"c1")), cachetest::Dump(*first));
  EXPECT_NE(StoredFolder(L"c2"), nullptr);
}

// Freshly listed folders are stored with state word and progress 0, the rest as given.
TEST_F(CatalogInfoTableTest, ListedInsertStoresStateAndProgressAsZero) {
  auto listed = FullFolder(1, L"c1");
  ASSERT_TRUE(folders.InsertListedCatalogs({listed.get()}));
  auto stored = StoredFolder(L"c1");
  EXPECT_EQ(stored->State, 0);
  EXPECT_EQ(stored->Progress, 0);
  listed->State = 0;
  listed->Progress = 0;
  EXPECT_EQ(cachetest::Dump(*stored), cachetest::Dump(*listed));
}

// Folder operations refuse file items; a list stops at its first failing element and keeps
// the elements before it.
TEST_F(CatalogInfoTableTest, WritesFailForFilesAndListsStopAtTheFirstFailure) {
  Store({{L"a", L"root"}, {L"c", L"root"}});
  auto a = FullFolder(1, L"a");
  auto file = File(L"f", L"root");
  auto c = FullFolder(3, L"c");
  EXPECT_FALSE(folders.UpdateCatalogs({a.get(), file.get(), c.get()}));
  EXPECT_EQ(StoredFolder(L"a")->Name, a->Name);
  EXPECT_NE(StoredFolder(L"c")->Name, c->Name);

  EXPECT_FALSE(folders.InsertCatalog(*file));
  EXPECT_FALSE(folders.CatalogExists(L"f"));
  auto unknown = FullFolder(4, L"unknown");
  EXPECT_TRUE(folders.UpdateCatalog(*unknown));  // no row to change is no failure
  EXPECT_FALSE(folders.CatalogExists(L"unknown"));
}

// Empty lists: deletes refuse them, the other list writes have nothing to do.
TEST_F(CatalogInfoTableTest, EmptyListsFailOnlyForDeletes) {
  EXPECT_FALSE(folders.DeleteCatalogs({}));
  EXPECT_TRUE(folders.InsertCatalogs(CacheItemList{}));
  EXPECT_TRUE(folders.UpdateCatalogs(CacheItemList{}));
  EXPECT_TRUE(folders.UpdateCatalogShareBits({}, 1, 2));
}

// Child, parent and existence queries read the ParentId column.
TEST_F(CatalogInfoTableTest, ParentQueriesFollowTheParentIdColumn) {
  Store({{L"a", L"root"}, {L"b", L"root"}, {L"a1", L"a"}});
  EXPECT_EQ(Children(L"root"), (Names{L"a", L"b"}));
  std::vector<std::wstring> ids;
  ASSERT_TRUE(folders.GetChildCatalogIds(L"a", ids));
  EXPECT_EQ(ids, Names{L"a1"});
  std::vector<std::pair<std::wstring, std::wstring>> names;
  ASSERT_TRUE(folders.ListCatalogIdsAndNames(L"root", names));
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].second, L"folder");
  std::wstring parent;
  EXPECT_TRUE(folders.GetCatalogParentId(L"a1", parent));
  EXPECT_EQ(parent, L"a");
  EXPECT_FALSE(folders.GetCatalogParentId(L"none", parent));
  EXPECT_TRUE(folders.CatalogExists(L"b"));
  EXPECT_FALSE(folders.CatalogExists(L"none"));
}

// Deletes store ids as the rows do: long ids under their last part, none without a separator.
TEST_F(CatalogInfoTableTest, DeletesNormaliseLongIds) {
  const std::wstring id42(42, L'7');
  Store({{id42.c_str(), L"root"}, {L"x", id42.c_str()}, {L"keep", L"root"}});
  EXPECT_TRUE(folders.DeleteCatalogsByParent(L"root/" + id42));
  EXPECT_FALSE(folders.CatalogExists(L"x"));
  EXPECT_FALSE(folders.DeleteCatalogs({L"keep", id42 + L"7"}));  // stops at the id without separator
  EXPECT_FALSE(folders.CatalogExists(L"keep"));
  EXPECT_TRUE(folders.DeleteCatalogs({L"00019700101000000001/" + id42}));
  EXPECT_FALSE(folders.CatalogExists(id42));
}

// Share bits change per row: bit 0 (link) is set whatever the value, bit 1 (contacts) set or
// cleared with bit 0 kept; a NULL value counts as 0.
TEST_F(CatalogInfoTableTest, ShareBitsAreSetPerRow) {
  struct Case {
    short before;
    int keep;
    int set;
    short after;
  };
  const Case cases[] = {
      {0, -1, 1, 1}, {1, -1, 1, 1}, {2, -1, 1, 3}, {3, -1, 1, 3},  // a link made
      {0, 1, 2, 2},  {1, 1, 2, 3},  {3, 1, 2, 3},                  // shared with contacts
      {2, 1, 0, 0},  {3, 1, 0, 1},  {1, 1, 0, 1},                  // not shared any more
  };
  for (const auto& c : cases) {
    auto folder = FullFolder(1, L"s");
    folder->ShareType = c.before;
    auto other = FullFolder(2, L"o");
    other->ShareType = c.before;
    ASSERT_TRUE(folders.InsertCatalogs({folder.get(), other.get()}));
    EXPECT_TRUE(folders.UpdateCatalogShareBits({L"s"}, c.keep, c.set));
    EXPECT_EQ(ShareType(L"s"), c.after) << c.before << " & " << c.keep << " | " << c.set;
    EXPECT_EQ(ShareType(L"o"), c.before);
    ASSERT_TRUE(folders.DeleteCatalogs({L"s", L"o"}));
  }
  ASSERT_TRUE(db.Execute(u"INSERT INTO CatalogInfo( CatalogId ) VALUES( 'n' )"));
  EXPECT_TRUE(folders.UpdateCatalogShareBits({L"n"}, 1, 2));
  EXPECT_EQ(ShareType(L"n"), 2);
}

// A search matches the keyword's characters literally, LIKE's wildcards and "/" included.
TEST_F(CatalogInfoTableTest, SearchMatchesWildcardsOnlyLiterally) {
  const wchar_t* names[] = {L"100%", L"1000", L"a_b", L"axb", L"it's", L"a/b", L"[x]", L"Report", L"报告"};
  int next = 0;
  for (const wchar_t* name : names) {
    ASSERT_TRUE(folders.InsertCatalog(*cachedbtest::Folder(std::to_wstring(next++), L"root", name)));
  }
  const std::pair<const wchar_t*, Names> cases[] = {
      {L"%", {L"100%"}},  {L"_", {L"a_b"}},   {L"'", {L"it's"}},    {L"/", {L"a/b"}},
      {L"[x", {L"[x]"}},  {L"rep", {L"Report"}}, {L"报", {L"报告"}}, {L"0", {L"100%", L"1000"}},
  };
  for (const auto& [keyword, expected] : cases) {
    CCacheStatement statement;
    ASSERT_TRUE(folders.SearchCatalogsByName(keyword, statement));
    Names found;
    for (const auto& row : FolderRows(statement)) found.push_back(row->Name);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << keyword;
  }
}

// A moved folder takes its new place; the folders below it take the new prefixes.
TEST_F(CatalogInfoTableTest, MoveRewritesTheFolderAndItsDescendants) {
  const struct {
    const wchar_t* id;
    const wchar_t* parent;
    const wchar_t* path;
    const wchar_t* namePath;
  } rows[] = {
      {L"a", L"r", L"/r/a", L"My\\A"},
      {L"a1", L"a", L"/r/a/a1", L"My\\A\\One"},
      {L"a11", L"a1", L"/r/a/a1/a11", L"My\\A\\One\\Deep"},
      {L"ab", L"r", L"/r/ab", L"My\\AB"},
  };
  for (const auto& row : rows) {
    auto folder = cachedbtest::Folder(row.id, row.parent);
    folder->Path = row.path;
    folder->NamePath = row.namePath;
    ASSERT_TRUE(folders.InsertCatalog(*folder));
  }
  ASSERT_TRUE(folders.MoveCatalog(L"a", L"t", L"/r/t/a", L"My\\T\\A"));
  ASSERT_TRUE(folders.RewriteDescendantPaths(L"/r/a", L"/r/t/a", L"My\\A", L"My\\T\\A"));
  EXPECT_EQ(StoredFolder(L"a")->ParentId, L"t");
  EXPECT_EQ(StoredFolder(L"a1")->Path, L"/r/t/a/a1");
  EXPECT_EQ(StoredFolder(L"a11")->Path, L"/r/t/a/a1/a11");
  EXPECT_EQ(StoredFolder(L"a11")->NamePath, L"My\\T\\A\\One\\Deep");
  EXPECT_EQ(StoredFolder(L"a11")->ParentId, L"a1");
  EXPECT_EQ(StoredFolder(L"ab")->Path, L"/r/ab");  // a sibling sharing the prefix text
  EXPECT_EQ(StoredFolder(L"ab")->NamePath, L"My\\AB");
}

}  // namespace
