#include <algorithm>
#include <string>
#include <vector>

#include "Cache/Db/CSqliteManager.h"
#include "ManagerFixture.h"
#include "plat/Format.h"
#include "plat/Text.h"

namespace {

constexpr int kSearch = CacheChangeInfo::kStyleSearch;

class CacheManagerSearchTest : public ManagerTest {
 protected:
  // The searches run on the test's thread: the view's moment to draw a batch passes at once.
  CacheManagerSearchTest() { clock.AdvanceOnWaits(); }

  // count folders named "<stem>-n" with a name path, in one transaction.
  void Folders(const std::wstring& stem, int count, const std::wstring& namePath = L"n") {
    db.Connection().BeginTransaction();
    for (int i = 0; i < count; ++i) Insert(Folder(plat::Format(L"D%s%d", stem, i), L"P", plat::Format(L"%s-%d", stem, i), namePath));
    db.Connection().CommitTransaction();
  }

  void Search(const std::wstring& keyword) {
    getter.RequestSearch(keyword);
    Apply();
    manager.CheckSearchRequest(manager.GetCurFolder());
  }

  void Category(int category) {
    getter.RequestCategory(category);
    Apply();
    manager.CheckSearchRequest(manager.GetCurFolder());
  }

  // The kind-2 notifications: (style, first, final).
  std::vector<std::vector<int>> Changes() {
    std::vector<std::vector<int>> changes;
    for (const Seen& s : Notifications()) {
      if (s.kind == CacheChangeInfo::kChanged) changes.push_back({s.style, s.first, s.final});
    }
    return changes;
  }
};

}  // namespace

// The first 100 matches are shown at once, the rest with the final notification; no
// match at all is one final notification that counts as the first.
TEST_F(CacheManagerSearchTest, BatchesWithFirstAndFinal) {
  Folders(L"match", 150);
  Folders(L"other", 5);
  Search(L"match");
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{kSearch, 1, 0}, {kSearch, 0, 1}}));
  EXPECT_EQ(getter.AllItems().size(), 150u);
  EXPECT_EQ(getter.DisplayList().size(), 150u);
  seen.clear();
  Search(L"nothing");
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{kSearch, 1, 1}}));
  EXPECT_TRUE(getter.AllItems().empty());
}

// A search stops collecting at 10,000 items and then never reads file names; rows without
// a name path are left out; "%", "_" and "/" match only themselves.
TEST_F(CacheManagerSearchTest, CapsAndLiteralKeywords) {
  Folders(L"big", 12000);
  Insert(File(L"fbig", L"P", L"big-file"));
  Search(L"big");
  EXPECT_EQ(getter.AllItems().size(), 10000u);
  for (const CacheItemPtr& item : getter.AllItems()) ASSERT_EQ(item->IsFile, kCacheItemFolder);

  Insert(File(L"p1", L"P", L"50%off"));
  Insert(File(L"p2", L"P", L"50xoff"));
  Insert(File(L"u1", L"P", L"a_b"));
  Insert(File(L"u2", L"P", L"axb"));
  Insert(File(L"s1", L"P", L"c/d"));
  Insert(File(L"hidden", L"P", L"a_b copy", 0, L""));
  for (const auto& [keyword, id] : std::vector<std::pair<std::wstring, std::wstring>>{
           {L"0%o", L"p1"}, {L"a_b", L"u1"}, {L"c/d", L"s1"}}) {
    Search(keyword);
    ASSERT_EQ(getter.AllItems().size(), 1u) << plat::ToUtf8(keyword);
    EXPECT_EQ(getter.AllItems()[0]->Id, id);
  }
}

// A newer request ends a running search at its next row: nothing more is read or shown
// for the overtaken one.
TEST_F(CacheManagerSearchTest, NewerRequestStopsTheSearch) {
  Folders(L"match", 3000);
  onNotification = [&](const Seen& s) {
    if (s.kind == CacheChangeInfo::kAboutToChange) getter.RequestSearch(L"newer");
  };
  Search(L"match");
  onNotification = nullptr;
  EXPECT_EQ(getter.AllItems().size(), 100u);
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{kSearch, 1, 0}}));
}

// A category lists the files of its style that have a name path, first batch after 100;
// it runs once per request and again when asked again.
TEST_F(CacheManagerSearchTest, CategoryListsOneStyle) {
  db.Connection().BeginTransaction();
  for (int i = 0; i < 120; ++i) Insert(File(plat::Format(L"pic%d", i), L"P", L"p.jpg", 1));
  Insert(File(L"doc", L"P", L"d.txt", 5));
  Insert(File(L"nopath", L"P", L"q.jpg", 1, L""));
  db.Connection().CommitTransaction();
  Category(0);  // mode 2, files of style 0: none
  EXPECT_TRUE(getter.AllItems().empty());
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{0, 1, 1}}));
  seen.clear();
  Category(1);
  EXPECT_EQ(getter.AllItems().size(), 120u);
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{1, 1, 0}, {1, 0, 1}}));
  seen.clear();
  manager.request.doneCounter = manager.request.counter;
  manager.CheckSearchRequest(manager.GetCurFolder());
  EXPECT_TRUE(Notifications().empty());
}

// A category or search already shown is read again, without a new request, once the
// catalogue changed under it: the files the scanner wrote meanwhile show.
TEST_F(CacheManagerSearchTest, ShownListingFollowsTheCatalogue) {
  Insert(File(L"pic0", L"P", L"a.jpg", 1));
  Category(1);
  ASSERT_EQ(getter.AllItems().size(), 1u);
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{1, 1, 1}}));
  Insert(File(L"pic1", L"P", L"b.jpg", 1));
  manager.request.doneCounter = manager.request.counter;
  seen.clear();
  manager.CheckSearchRequest(manager.GetCurFolder());
  EXPECT_TRUE(Notifications().empty()) << "unchanged, nothing is read";
  manager.shownSearchStale = true;
  manager.CheckSearchRequest(manager.GetCurFolder());
  EXPECT_EQ(getter.AllItems().size(), 2u);
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{1, 1, 1}}));
  EXPECT_FALSE(manager.shownSearchStale);

  seen.clear();
  Search(L"report");
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{kSearch, 1, 1}})) << "nothing found yet";
  Insert(File(L"doc1", L"P", L"report.txt", 5));
  manager.request.doneCounter = manager.request.counter;
  seen.clear();
  manager.shownSearchStale = true;
  manager.CheckSearchRequest(manager.GetCurFolder());
  ASSERT_EQ(getter.AllItems().size(), 1u);
  EXPECT_EQ(getter.AllItems().front()->Id, L"doc1");
  EXPECT_EQ(Changes(), (std::vector<std::vector<int>>{{kSearch, 1, 1}}));
}

// A search that a newer request cuts short before any batch was shown leaves no item of
// the list before it, now handed over to be freed, in the display list.
TEST_F(CacheManagerSearchTest, CutShortSearchShowsNothingItReleased) {
  CacheItemList before;
  before.push_back(Folder(L"old-1", L"P", L"old"));
  before.push_back(Folder(L"old-2", L"P", L"old"));
  getter.AppendItems(before);
  Folders(L"match", 5);
  getter.RequestSearch(L"match");
  Apply();
  getter.RequestFolder(L"elsewhere");  // newer than the applied search
  manager.CheckSearchRequest(manager.GetCurFolder());
  for (const CacheItem* shown : getter.DisplayList()) {
    const bool owned = std::any_of(getter.AllItems().begin(), getter.AllItems().end(),
                                   [&](const CacheItemPtr& item) { return item.get() == shown; });
    EXPECT_TRUE(owned) << plat::ToUtf8(shown->Id);
  }
}
