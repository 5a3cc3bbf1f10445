#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Getters/FolderSort.h"
#include "GetterTestItems.h"

namespace {

using gettertest::Ids;

// Two folders and four files, mixed: "file10" and "file2" tell a byte order from a logical
// one; 中 and 阿 come in Unicode order the other way round from GBK's; C and E tie on
// size and time.
CacheItemList Entries() {
  CacheItemList items;
  auto add = [&items](CacheItemPtr item, const wchar_t* time, const wchar_t* namePath) {
    item->UpdateTime = time;
    item->NamePath = namePath;
    items.push_back(std::move(item));
  };
  add(gettertest::File(L"A", L"file10.txt", 100), L"20200110", L"\\x10");
  add(gettertest::Folder(L"D1", L"beta"), L"20200102", L"\\beta");
  add(gettertest::File(L"C", L"中.doc", 50), L"20200101", L"\\x3");
  add(gettertest::File(L"B", L"file2.txt", 2000), L"20200109", L"\\x2");
  add(gettertest::Folder(L"D2", L"Alpha"), L"20190101", L"\\Alpha");
  add(gettertest::File(L"E", L"阿.txt", 50), L"20200101", L"\\x1");
  return items;
}

struct SortCase {
  std::int32_t key;
  bool descending;
  std::vector<std::wstring> order;
};

// Each key in both orders: folders stay first, ties keep the listing's order, names go by
// their GBK bytes with ASCII case folded, times and paths in natural order, the extension
// key groups files by type. Keys without their data (sharers, link counts) change nothing
// but the folders-first rule of their kind.
TEST(FolderSortTest, EachKeyInBothOrders) {
  const SortCase cases[] = {
      {kSortName, false, {L"D2", L"D1", L"A", L"B", L"E", L"C"}},
      {kSortName, true, {L"D1", L"D2", L"C", L"E", L"B", L"A"}},
      {kSortSize, false, {L"D1", L"D2", L"C", L"E", L"A", L"B"}},
      {kSortSize, true, {L"D1", L"D2", L"B", L"A", L"C", L"E"}},
      {kSortUpdateTime, false, {L"D2", L"D1", L"C", L"E", L"B", L"A"}},
      {kSortUpdateTime, true, {L"D1", L"D2", L"A", L"B", L"C", L"E"}},
      {kSortNamePath, false, {L"D2", L"D1", L"E", L"B", L"C", L"A"}},
      {kSortNamePath, true, {L"D1", L"D2", L"A", L"C", L"B", L"E"}},
      {kSortSharerName, false, {L"D1", L"D2", L"A", L"C", L"B", L"E"}},
      {kSortBrowseCount, true, {L"A", L"D1", L"C", L"B", L"D2", L"E"}},
      {kSortCreateTime, false, {L"D2", L"D1", L"C", L"E", L"B", L"A"}},
      {kSortShareTime, true, {L"D1", L"D2", L"A", L"C", L"B", L"E"}},
      {kSortExtension, false, {L"D2", L"D1", L"C", L"A", L"B", L"E"}},
      {kSortExtension, true, {L"D1", L"D2", L"A", L"B", L"E", L"C"}},
      {11, false, {L"A", L"D1", L"C", L"B", L"D2", L"E"}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << (c.descending ? " descending" : " ascending"));
    CacheItemList items = Entries();
    std::vector<CacheItem*> list = gettertest::Pointers(items);
    FolderSortSpec spec;
    spec.key = c.key;
    spec.descending = c.descending;
    SortFolderItems(list, spec);
    EXPECT_EQ(Ids(list), c.order);
  }
}

// Link keys: kind-4 links before kind-3 ones in both orders, counts compared unsigned (a
// negative count is the largest), creation times in natural order; the name key in link
// mode puts kind-4 links first as well.
TEST(FolderSortTest, LinkKeysPutOtherLinksFirst) {
  CacheItemList links;
  links.push_back(gettertest::Link(L"L1", false, 5, L"2020-9"));
  links.push_back(gettertest::Link(L"L2", true, 10, L"2020-10"));
  links.push_back(gettertest::Link(L"L3", true, 1, L"2020-2"));
  links.push_back(gettertest::Link(L"L4", false, -1, L"2020-1"));
  const SortCase cases[] = {
      {kSortBrowseCount, false, {L"L3", L"L2", L"L1", L"L4"}},
      {kSortBrowseCount, true, {L"L2", L"L3", L"L4", L"L1"}},
      {kSortDownloadCount, false, {L"L3", L"L2", L"L1", L"L4"}},
      {kSortSaveCount, true, {L"L2", L"L3", L"L4", L"L1"}},
      {kSortCreateTime, false, {L"L3", L"L2", L"L4", L"L1"}},
      {kSortCreateTime, true, {L"L2", L"L3", L"L1", L"L4"}},
      {kSortName, true, {L"L3", L"L2", L"L4", L"L1"}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << (c.descending ? " descending" : " ascending"));
    std::vector<CacheItem*> list = gettertest::Pointers(links);
    FolderSortSpec spec;
    spec.key = c.key;
    spec.descending = c.descending;
    spec.linkMode = true;
    SortFolderItems(list, spec);
    EXPECT_EQ(Ids(list), c.order);
  }
}

// The sharer keys read the records the items are linked to: names in natural order
// without case, share times unit by unit ("10" before "2").
TEST(FolderSortTest, SharerKeysReadTheLinkedRecords) {
  const std::vector<SharerRecord> sharers = {{L"S1", L"1", L"Zed", L"2"}, {L"S2", L"2", L"amy", L"10"}};
  CacheItemList items;
  items.push_back(gettertest::Folder(L"S1", L"one"));
  items.push_back(gettertest::Folder(L"S2", L"two"));
  items[0]->Related = 1;
  items[1]->Related = 2;
  for (std::int32_t key : {kSortSharerName, kSortShareTime}) {
    SCOPED_TRACE(key);
    std::vector<CacheItem*> list = gettertest::Pointers(items);
    FolderSortSpec spec;
    spec.key = key;
    spec.sharers = &sharers;
    SortFolderItems(list, spec);
    EXPECT_EQ(Ids(list), (std::vector<std::wstring>{L"S2", L"S1"}));
  }
}

// Pinned entries keep their places under keys 0 to 3; keys 4 to 9 leave a pinned list
// alone; key 10 sorts the pinned entries too.
TEST(FolderSortTest, PinnedEntries) {
  CacheItemList items;
  items.push_back(gettertest::Folder(L"P1", L"zz"));
  items.push_back(gettertest::Folder(L"P2", L"yy"));
  items.push_back(gettertest::Folder(L"X", L"b"));
  items.push_back(gettertest::Folder(L"Y", L"a"));
  const SortCase cases[] = {
      {kSortName, false, {L"P1", L"P2", L"Y", L"X"}},
      {kSortNamePath, false, {L"P1", L"P2", L"X", L"Y"}},
      {kSortUpdateTime, true, {L"P1", L"P2", L"X", L"Y"}},
      {kSortCreateTime, false, {L"P1", L"P2", L"X", L"Y"}},
      {kSortExtension, false, {L"Y", L"X", L"P2", L"P1"}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<CacheItem*> list = gettertest::Pointers(items);
    FolderSortSpec spec;
    spec.key = c.key;
    spec.descending = c.descending;
    spec.pinned = 2;
    SortFolderItems(list, spec);
    EXPECT_EQ(Ids(list), c.order);
  }
}

// Pairwise rules: files without an extension tie under key 10 in both argument orders;
// sizes closer than a millionth tie; a file sorts after a folder in both orders.
TEST(FolderSortTest, PairwiseComparisons) {
  CacheItemPtr a = gettertest::File(L"a", L"a", 1.0);
  CacheItemPtr b = gettertest::File(L"b", L"b", 1.0000001);
  CacheItemPtr folder = gettertest::Folder(L"f", L"zzz");
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending);
    FolderSortSpec spec;
    spec.descending = descending;
    spec.key = kSortExtension;
    EXPECT_EQ(CompareForSort(*a, *b, spec), 0);
    EXPECT_EQ(CompareForSort(*b, *a, spec), 0);
    spec.key = kSortSize;
    EXPECT_EQ(CompareForSort(*a, *b, spec), 0);
    EXPECT_EQ(CompareForSort(*a, *folder, spec), 1);
    EXPECT_EQ(CompareForSort(*folder, *a, spec), -1);
  }
}

}  // namespace
