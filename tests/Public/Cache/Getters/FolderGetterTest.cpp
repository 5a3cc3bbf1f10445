#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheItem.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/PathDepth.h"
#include "GetterTestItems.h"

namespace {

using gettertest::Ids;

constexpr wchar_t kRoot[] = L"00019700101000000001";
constexpr wchar_t kVideos[] = L"00019700101000000044";
constexpr wchar_t kPictures[] = L"00019700101000000043";

// A getter that serves its latest request, as the cache thread does on entering it.
void Serve(CFolderGetter& getter) { getter.SetApplied(getter.LatestRequest()); }

CacheItemList RootItems() {
  CacheItemList items;
  items.push_back(gettertest::Folder(L"A", L"A"));
  items.push_back(gettertest::Folder(kPictures, L"pictures"));
  items.push_back(gettertest::Folder(L"B", L"B"));
  items.push_back(gettertest::Folder(kVideos, L"videos"));
  return items;
}

// Requests change only the request record: folder, search (an empty keyword refused, the
// folder id kept), categories and links, each raising the request number.
TEST(FolderGetterTest, RequestsFillTheRequestRecord) {
  CFolderGetter getter;
  EXPECT_EQ(getter.RequestFolder(L"F1"), 1);
  EXPECT_EQ(getter.RequestSearch(L""), 0);
  FolderRequest r = getter.LatestRequest();
  EXPECT_EQ(r.counter, 1);
  EXPECT_EQ(r.mode, kRequestFolder);
  EXPECT_TRUE(getter.IsPending());
  EXPECT_EQ(getter.RequestSearch(L"word"), 1);
  r = getter.LatestRequest();
  EXPECT_EQ(r.mode, kRequestSearch);
  EXPECT_EQ(r.text, L"F1");
  EXPECT_EQ(r.text2, L"word");
  const struct {
    int index;
    int mode;
    int category;
  } categories[] = {{0, 2, 0}, {4, 6, 4}, {5, 7, 5}, {9, 7, 5}};
  int counter = r.counter;
  for (const auto& c : categories) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(getter.RequestCategory(c.index), 1);
    r = getter.LatestRequest();
    EXPECT_EQ(r.counter, ++counter);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.category, c.category);
  }
  Serve(getter);
  EXPECT_FALSE(getter.IsPending());
  getter.MarkDone(counter);
  EXPECT_EQ(getter.LatestRequest().doneCounter, counter);
}

// In the root folder the phone videos and pictures folders are pinned on top in that order
// and keep their places in both orders; with only one folder nothing is pinned.
TEST(FolderGetterTest, RootPinsThePhoneFolders) {
  for (std::int32_t order : {0, 1}) {
    SCOPED_TRACE(order);
    CFolderGetter getter;
    getter.RequestFolder(kRoot);
    Serve(getter);
    getter.SetSortRequest(kSortName, order);
    getter.AppendItems(RootItems());
    getter.RebuildDisplayList(true);
    const std::vector<std::wstring> rest = order ? std::vector<std::wstring>{L"B", L"A"}
                                                 : std::vector<std::wstring>{L"A", L"B"};
    EXPECT_EQ(Ids(getter.DisplayList()), (std::vector<std::wstring>{kVideos, kPictures, rest[0], rest[1]}));
  }
  CFolderGetter single;
  single.RequestFolder(kRoot);
  Serve(single);
  single.SetSortRequest(kSortName, 1);
  CacheItemList items;
  items.push_back(gettertest::File(L"f", L"a.txt"));
  items.push_back(gettertest::Folder(L"z", L"z"));
  single.AppendItems(items);
  single.RebuildDisplayList(true);
  EXPECT_EQ(Ids(single.DisplayList()), (std::vector<std::wstring>{L"z", L"f"}));
}

// Outside the root nothing is pinned; a rebuild without sorting only appends what arrived.
TEST(FolderGetterTest, RebuildAppendsNewItemsOutsideTheRoot) {
  CFolderGetter getter;
  getter.RequestFolder(L"F");
  Serve(getter);
  CacheItemList first = RootItems();
  getter.AppendItems(first);
  getter.RebuildDisplayList(true);
  EXPECT_EQ(Ids(getter.DisplayList()), (std::vector<std::wstring>{L"A", L"B", kPictures, kVideos}));
  CacheItemList more;
  more.push_back(gettertest::Folder(L"0", L"0"));
  getter.AppendItems(more);
  EXPECT_EQ(getter.DisplayList().size(), 5u);
  getter.RebuildDisplayList(false);
  EXPECT_EQ(getter.DisplayList().back()->Id, L"0");
}

// An item adopted but not shown yet, then one added to both lists (an edit of the view's
// thread): the rebuild shows the adopted one too, and the added one only once.
TEST(FolderGetterTest, RebuildShowsAdoptedItemsOnceWhateverCameBetween) {
  CFolderGetter getter;
  getter.RequestFolder(L"F");
  Serve(getter);
  CacheItemList first;
  first.push_back(gettertest::Folder(L"a", L"a"));
  getter.AppendItems(first);
  getter.AdoptItem(gettertest::Folder(L"listed", L"listed"));
  CacheItemList placeholder;
  placeholder.push_back(gettertest::Folder(L"VID_1", L"new"));
  getter.AppendItems(placeholder);
  getter.RebuildDisplayList(false);
  EXPECT_EQ(Ids(getter.DisplayList()), (std::vector<std::wstring>{L"a", L"VID_1", L"listed"}));
}

// A sort waits while a newer request than the applied one is pending.
TEST(FolderGetterTest, SortWaitsForTheNewestRequest) {
  CFolderGetter getter;
  getter.RequestFolder(L"F");
  Serve(getter);
  CacheItemList items;
  items.push_back(gettertest::Folder(L"b", L"b"));
  items.push_back(gettertest::Folder(L"a", L"a"));
  getter.AppendItems(items);
  getter.RequestFolder(L"G");
  EXPECT_EQ(getter.Sort(), 0);
  EXPECT_EQ(Ids(getter.DisplayList()), (std::vector<std::wstring>{L"b", L"a"}));
  Serve(getter);
  EXPECT_EQ(getter.Sort(), 1);
  EXPECT_EQ(Ids(getter.DisplayList()), (std::vector<std::wstring>{L"a", L"b"}));
}

// A sort is wanted only while the view asks for another key or order than the one applied
// last, so that the cache thread does not sort and notify again every cycle.
TEST(FolderGetterTest, SortIsWantedOnlyForANewKeyOrOrder) {
  CFolderGetter getter;
  getter.RequestFolder(L"F");
  Serve(getter);
  getter.Sort();
  EXPECT_FALSE(getter.SortWanted());
  getter.SetSortRequest(kSortName, 1);
  EXPECT_TRUE(getter.SortWanted());
  getter.Sort();
  EXPECT_FALSE(getter.SortWanted());
  getter.SetAutoSort(false);
  getter.SetSortRequest(kSortName, 0);
  EXPECT_FALSE(getter.SortWanted());
}

// Removal takes an id out of both lists (and frees it once: the sanitizer build checks);
// rename and update find the item by Id; an update stops at the first kind mismatch.
TEST(FolderGetterTest, RemoveRenameAndUpdateById) {
  CFolderGetter getter;
  CacheItemList items;
  items.push_back(gettertest::Folder(L"d", L"dir"));
  items.push_back(gettertest::File(L"f", L"file", 1));
  items.push_back(gettertest::File(L"g", L"gone", 1));
  getter.AppendItems(items);
  EXPECT_EQ(getter.RemoveItems({L"g", L"missing"}), 1);
  EXPECT_EQ(Ids(getter.AllItems()), (std::vector<std::wstring>{L"d", L"f"}));
  EXPECT_EQ(Ids(getter.DisplayList()), (std::vector<std::wstring>{L"d", L"f"}));

  CacheItemPtr renamed = gettertest::File(L"f", L"new name");
  EXPECT_EQ(getter.RenameItems({}), 0);
  EXPECT_EQ(getter.RenameItems({renamed.get()}), 1);
  EXPECT_EQ(getter.AllItems()[1]->Name, L"new name");

  CacheItemPtr file = gettertest::File(L"f2", L"updated", 7);
  static_cast<CacheFile&>(*file).Digest = L"digest";
  CacheItemPtr otherFolder = gettertest::Folder(L"x", L"x");
  EXPECT_EQ(getter.UpdateItems({L"f"}, {}), 0);
  EXPECT_EQ(getter.UpdateItems({L"f", L"d"}, {file.get(), file.get()}), 0);
  const CacheItem& listed = *getter.AllItems()[1];
  EXPECT_EQ(listed.Id, L"f2");
  EXPECT_EQ(listed.ContentSize, 7);
  EXPECT_EQ(static_cast<const CacheFile&>(listed).Digest, L"digest");
  EXPECT_EQ(getter.UpdateItems({L"d"}, {otherFolder.get()}), 1);
  EXPECT_EQ(getter.AllItems()[0]->Id, L"x");
}

// Fresh server data: by Id it updates the listed item; a new Id with a listed kind and Name
// gives that item the new Id; anything else is ignored.
TEST(FolderGetterTest, MergeListingMatchesByIdThenByName) {
  CFolderGetter getter;
  CacheItemList items;
  items.push_back(gettertest::File(L"1", L"a.txt", 1));
  items.push_back(gettertest::File(L"2", L"b.txt", 2));
  getter.AppendItems(items);
  CacheItemList fresh;
  fresh.push_back(gettertest::File(L"1", L"a2.txt", 10));
  fresh.push_back(gettertest::File(L"22", L"b.txt", 20));
  fresh.push_back(gettertest::Folder(L"3", L"a2.txt"));
  EXPECT_EQ(getter.MergeListing({}), 0);
  EXPECT_EQ(getter.MergeListing(gettertest::ConstPointers(fresh)), 1);
  EXPECT_EQ(Ids(getter.AllItems()), (std::vector<std::wstring>{L"1", L"22"}));
  EXPECT_EQ(getter.AllItems()[0]->Name, L"a2.txt");
  EXPECT_EQ(getter.AllItems()[1]->ContentSize, 20);
}

// The share flag sets or clears the contact bit per item and keeps each item's own link
// bit; the first given item's new value is returned.
TEST(FolderGetterTest, ShareFlagSetsBitsPerItem) {
  const struct {
    short before;
    bool on;
    int after;
  } cases[] = {{0, true, 2}, {1, true, 3}, {2, true, 2}, {3, false, 1}, {2, false, 0}, {1, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << (c.on ? " on" : " off"));
    CFolderGetter getter;
    CacheItemList items;
    items.push_back(gettertest::File(L"f", L"f"));
    items.push_back(gettertest::File(L"g", L"g"));
    items[0]->ShareType = c.before;
    items[1]->ShareType = 1;
    getter.AppendItems(items);
    EXPECT_EQ(getter.SetShareFlag(gettertest::ConstPointers(items), c.on), c.after);
    EXPECT_EQ(getter.AllItems()[1]->ShareType, c.on ? 3 : 1);
  }
  CFolderGetter empty;
  CacheItemPtr stray = gettertest::File(L"x", L"x");
  EXPECT_EQ(empty.SetShareFlag({}, true), -1);
  EXPECT_EQ(empty.SetShareFlag({stray.get()}, true), -1);
}

// Selection marks bit 16 of State by display position; positions past the end are skipped.
TEST(FolderGetterTest, SelectAndClearByPosition) {
  CFolderGetter getter;
  CacheItemList items;
  items.push_back(gettertest::File(L"a", L"a"));
  items.push_back(gettertest::File(L"b", L"b"));
  items[1]->State = 150;
  getter.AppendItems(items);
  getter.SelectItems({1, 7});
  EXPECT_EQ(getter.AllItems()[0]->State, 0);
  EXPECT_EQ(getter.AllItems()[1]->State, 150 | 0x10000);
  getter.ClearSelected();
  EXPECT_EQ(getter.AllItems()[1]->State, 150);
}

// Links shown in link mode stay the link getter's; the sharer link lands in Related.
TEST(FolderGetterTest, LinksAndSharers) {
  CacheItemList links;
  links.push_back(gettertest::Link(L"l", false, 1));
  CFolderGetter getter;
  CacheItemList items;
  items.push_back(gettertest::Folder(L"s", L"s"));
  getter.AppendItems(items);
  getter.LinkSharers({{L"other", L"", L"", L""}, {L"s", L"138", L"Name", L"t"}});
  EXPECT_EQ(getter.AllItems()[0]->Related, 2);
  getter.ShowLinks(gettertest::Pointers(links));
  EXPECT_TRUE(getter.AllItems().empty());
  EXPECT_EQ(getter.DisplayList().front(), links[0].get());
  EXPECT_EQ(FindLastById(getter.DisplayList(), L"l"), links[0].get());
  EXPECT_EQ(FindLastById({}, L"l"), nullptr);
}

// A folder that cannot be entered gives the previous request back, with a new number,
// unless the view has asked for something newer meanwhile.
TEST(FolderGetterTest, RequestAgainPutsThePreviousRequestBack) {
  CFolderGetter getter;
  getter.RequestFolder(L"A");
  const FolderRequest previous = getter.LatestRequest();
  getter.RequestFolder(L"gone");
  Serve(getter);
  getter.RequestAgain(previous, 2);
  FolderRequest latest = getter.LatestRequest();
  EXPECT_EQ(latest.text, L"A");
  EXPECT_EQ(latest.counter, 3);
  EXPECT_TRUE(getter.IsPending());
  getter.RequestFolder(L"newer");
  getter.RequestAgain(previous, 3);
  latest = getter.LatestRequest();
  EXPECT_EQ(latest.text, L"newer");
  EXPECT_EQ(latest.counter, 4);
}

// Adopted items are shown by the next rebuild; taken items leave the getter while the
// display list still points at them until it is cleared.
TEST(FolderGetterTest, AdoptTakeAndFind) {
  CFolderGetter getter;
  CacheItemList items;
  items.push_back(gettertest::File(L"a", L"a"));
  getter.AppendItems(items);
  getter.AdoptItem(gettertest::File(L"b", L"b"));
  EXPECT_EQ(getter.FindItem(L"b")->Name, L"b");
  EXPECT_EQ(getter.FindShown(L"b"), nullptr);
  getter.RebuildDisplayList(false);
  EXPECT_EQ(Ids(getter.DisplayList()), (std::vector<std::wstring>{L"a", L"b"}));
  CacheItemList taken = getter.TakeItems();
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_TRUE(getter.AllItems().empty());
  EXPECT_EQ(getter.FindShown(L"a"), taken[0].get());
  getter.ClearDisplay();
  EXPECT_TRUE(getter.DisplayList().empty());
}

// The depth of a local path counts the separators inside it.
TEST(FolderGetterTest, PathDepth) {
  EXPECT_EQ(PathDepth(L"C:\\a\\b"), 3);
  EXPECT_EQ(PathDepth(L"C:\\"), 1);
  EXPECT_EQ(PathDepth(L"/a/b/"), 2);
  EXPECT_EQ(PathDepth(L""), 0);
}

}  // namespace
