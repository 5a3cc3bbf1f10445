#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareAddrBar/ShareCrumbs.h"

namespace {

constexpr wchar_t kRoot[] = L"00019700101000000001";

class ShareCrumbsTest : public ::testing::Test {
 protected:
  void SetUp() override { crumbs_.Init(kRoot, L"收到的共享", [this](const std::wstring& id) { return Path(id); }); }
  std::vector<std::pair<std::wstring, std::wstring>> Path(const std::wstring& id) {
    ++queries_;
    if (id == L"Z") return {{kRoot, L"收到的共享"}, {L"Y", L"y"}, {L"Z", L"z"}};
    return {};
  }
  // Opens id under parent as the page does when a folder is entered.
  void Open(const std::wstring& id, const std::wstring& name) {
    crumbs_.SetCurrentFolder(id);
    crumbs_.SetCurrentName(name);
    crumbs_.Navigate();
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    if (const auto* path = crumbs_.CurrentPath()) {
      for (const AddrCrumb& crumb : *path) names.push_back(crumb.third);
    }
    return names;
  }

  ShareCrumbs crumbs_;
  int queries_ = 0;
};

// A, B, back to A, then C: B leaves the history; back from C gives A, forward only C.
TEST_F(ShareCrumbsTest, OpeningAfterGoingBackDropsTheForwardEntries) {
  Open(L"A", L"a");
  Open(L"B", L"b");
  crumbs_.GoBack();
  EXPECT_EQ(crumbs_.GetCurrentFolder(), L"A");
  Open(L"C", L"c");
  EXPECT_EQ(crumbs_.HistoryFolders(), (std::vector<std::wstring>{kRoot, L"A", L"C"}));
  crumbs_.GoBack();
  EXPECT_EQ(crumbs_.GetCurrentFolder(), L"A");
  EXPECT_TRUE(crumbs_.CanGoForward());
  EXPECT_EQ(crumbs_.GetForwardFolder(), L"C");
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"收到的共享", L"a"}));
}

// Opening the folder that is the next entry only steps forward.
TEST_F(ShareCrumbsTest, OpeningTheNextEntryStepsForward) {
  Open(L"A", L"a");
  Open(L"B", L"b");
  crumbs_.GoBack();
  Open(L"B", L"b");
  EXPECT_EQ(crumbs_.HistoryFolders().size(), 3u);
  EXPECT_EQ(crumbs_.Position(), 2);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"收到的共享", L"a", L"b"}));
  EXPECT_FALSE(crumbs_.CanGoForward());
}

// A folder reached without its parent's path asks the cache once for the full path.
TEST_F(ShareCrumbsTest, UnknownParentTakesTheCachesPathOnce) {
  crumbs_.SetCurrentAndParent(L"Z", L"unknown");
  crumbs_.SetCurrentName(L"z");
  crumbs_.Navigate();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"收到的共享", L"y", L"z"}));
  Open(kRoot, L"收到的共享");
  crumbs_.SetCurrentAndParent(L"Z", L"unknown");
  crumbs_.Navigate();
  EXPECT_EQ(queries_, 1);
}

// Removing folders moves the position back and collapses neighbours that became equal.
TEST_F(ShareCrumbsTest, RemovingFromHistoryKeepsThePositionOnTheSameFolder) {
  Open(L"A", L"a");
  Open(L"B", L"b");
  Open(L"A", L"a");
  Open(L"C", L"c");
  EXPECT_TRUE(crumbs_.RemoveFromHistory(L"B"));
  EXPECT_EQ(crumbs_.HistoryFolders(), (std::vector<std::wstring>{kRoot, L"A", L"C"}));
  EXPECT_EQ(crumbs_.GetHistoryFolder(), L"C");
  EXPECT_FALSE(crumbs_.RemoveFromHistory(L""));
  EXPECT_FALSE(crumbs_.RemoveListFromHistory({}));
  EXPECT_FALSE(crumbs_.ForgetPaths({}));
}

// The descendants of a folder come from the cached paths, pass by pass; paths that lead
// round in a circle (A before B in one, B before A in another) still end the search.
TEST_F(ShareCrumbsTest, DescendantSearchEndsOnLoops) {
  Open(L"A", L"a");
  Open(L"B", L"b");
  Open(L"C", L"c");
  std::vector<std::wstring> below;
  crumbs_.CollectDescendants(L"A", below);
  EXPECT_EQ(below, (std::vector<std::wstring>{L"B", L"B", L"C"}));  // once per path

  // B's path now leads to A: B before A, while A's path has A before B.
  crumbs_.SetCurrentAndParent(L"A", L"B");
  crumbs_.ForgetPaths({L"A"});
  crumbs_.Navigate();
  below.clear();
  crumbs_.CollectDescendants(L"B", below);
  EXPECT_FALSE(below.empty());
  EXPECT_LT(below.size(), 20u);
}

TEST_F(ShareCrumbsTest, RenamedFolderIsRenamedInEveryPath) {
  Open(L"A", L"a");
  Open(L"B", L"b");
  crumbs_.RenameFolder(L"A", L"新名 50%_x");
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"收到的共享", L"新名 50%_x", L"b"}));
}

}  // namespace
