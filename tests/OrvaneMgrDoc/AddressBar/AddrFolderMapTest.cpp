/*
 * Checks the folder records behind the address bar: an id is walked up through its parents to a
 * given root or down through its children, and location strings are sorted into folder ids, search
 * pages and category pages. The folder tests each start from a fresh copy of one small tree and
 * then add, rewire or rename records, so no test sees another's changes. A path exists only when
 * the upward walk reaches the root.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddressBar/AddrFolderMap.h"
#include "AddressBar/AddrLocation.h"

namespace {

const std::wstring kRootId = L"root";
using Ids = std::vector<std::wstring>;

// root ─ a ─ a1 ─ a11
//      │    └ a2
//      └ b
AddrFolderMap Tree() {
  AddrFolderMap map;
  // The root itself gets no record; it is only named as a parent, so its display name has to come
  // with each PathTo call.
  map.Remember(L"a", kRootId, L"甲");
  map.Remember(L"b", kRootId, L"乙");
  map.Remember(L"a1", L"a", L"甲一");
  map.Remember(L"a2", L"a", L"甲二");
  map.Remember(L"a11", L"a1", L"甲一一");
  return map;
}

Ids Collect(const AddrFolderMap& map, const std::wstring& id) {
  Ids out;
  map.CollectSubFolders(id, out);
  return out;
}

}  // namespace

TEST(AddrFolderMapTest, PathFromTheRoot) {
  const AddrFolderMap map = Tree();
  const auto path = map.PathTo(L"a11", kRootId, L"我的文件");
  ASSERT_TRUE(path);
  const std::vector<AddrFolderMap::Segment> expected = {
      {kRootId, L"我的文件"}, {L"a", L"甲"}, {L"a1", L"甲一"}, {L"a11", L"甲一一"}};
  EXPECT_EQ(*path, expected);
  EXPECT_EQ(map.PathTo(kRootId, kRootId, L"我的文件")->size(), 1u);
  EXPECT_FALSE(map.PathTo(L"unknown", kRootId, L"我的文件"));

  AddrFolderMap orphan = Tree();
  orphan.Remember(L"x", L"gone", L"x");
  EXPECT_FALSE(orphan.PathTo(L"x", kRootId, L"我的文件")) << "a parent nobody knows";
}

// Parents that lead round in a circle end both walks instead of looping.
TEST(AddrFolderMapTest, CirclesEndTheWalks) {
  AddrFolderMap map = Tree();
  map.Remember(L"c1", L"c2", L"c1");
  map.Remember(L"c2", L"c3", L"c2");
  map.Remember(L"c3", L"c1", L"c3");
  map.Remember(L"self", L"self", L"self");
  EXPECT_FALSE(map.PathTo(L"c1", kRootId, L"我的文件"));
  EXPECT_FALSE(map.PathTo(L"self", kRootId, L"我的文件"));
  // c3 hangs below c1 and c2 below c3; the child of c2 is c1 again, the start, which is not
  // listed.
  EXPECT_EQ(Collect(map, L"c1"), (Ids{L"c3", L"c2"}));
  EXPECT_EQ(Collect(map, L"self"), Ids{});

  map.Remember(L"a", L"a11", L"甲");  // a now hangs below its own grandchild
  // Upwards, a11, a1, a and a11 again never meet the root; downwards, the child of a11 is the
  // start a, which is left out.
  EXPECT_FALSE(map.PathTo(L"a11", kRootId, L"我的文件"));
  EXPECT_EQ(Collect(map, L"a"), (Ids{L"a1", L"a2", L"a11"}));
}

TEST(AddrFolderMapTest, SubFoldersLevelByLevel) {
  const AddrFolderMap map = Tree();
  EXPECT_EQ(Collect(map, kRootId), (Ids{L"a", L"b", L"a1", L"a2", L"a11"}));
  EXPECT_EQ(Collect(map, L"a1"), Ids{L"a11"});
  EXPECT_EQ(Collect(map, L"b"), Ids{});
  Ids out{L"kept"};
  map.CollectSubFolders(L"a", out);
  EXPECT_EQ(out, (Ids{L"kept", L"a1", L"a2", L"a11"})) << "appends";
}

TEST(AddrFolderMapTest, RenameMovesTheRecordAndItsChildren) {
  AddrFolderMap map = Tree();
  // The new id comes first. a1 and a2 name a as their parent, so they have to follow the rename,
  // or the path of a11 would break off above a1.
  map.Rename(L"a-new", L"a");
  EXPECT_EQ(map.Size(), 5u);
  const auto path = map.PathTo(L"a11", kRootId, L"我的文件");
  ASSERT_TRUE(path);
  EXPECT_EQ((*path)[1], (AddrFolderMap::Segment{L"a-new", L"甲"}));
  EXPECT_EQ(Collect(map, L"a-new"), (Ids{L"a1", L"a2", L"a11"}));
  EXPECT_EQ(Collect(map, L"a"), Ids{});
  map.Remember(L"a1", L"a-new", L"新名");
  EXPECT_EQ((*map.PathTo(L"a1", kRootId, L""))[2].second, L"新名") << "a new record replaces the old";
}

TEST(AddrFolderMapTest, LocationForms) {
  struct Case {
    const wchar_t* location;
    bool search, category;
    const wchar_t* shown;
  };
  // Only the outer stars are stripped, so *a*b* shows a*b; a lone star already counts as a
  // category page, with empty text.
  const Case cases[] = {
      {L"00019700101000000001", false, false, L"00019700101000000001"},
      {L"\"报告\"的搜索结果", true, false, L"\"报告\"的搜索结果"},
      {L"*图片*", false, true, L"图片"},
      {L"*a*b*", false, true, L"a*b"},
      {L"*", false, true, L""},
      {L"", false, false, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addrloc::IsSearchPage(c.location), c.search) << c.location;
    EXPECT_EQ(addrloc::IsCategoryPage(c.location), c.category) << c.location;
    EXPECT_EQ(addrloc::IsSpecial(c.location), c.search || c.category) << c.location;
    EXPECT_EQ(addrloc::SpecialText(c.location), c.shown) << c.location;
  }
}
