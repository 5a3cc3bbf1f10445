#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RssAddrBar/RssCrumbs.h"
#include "plat/Text.h"

namespace {

const std::wstring kRoot = L"00019700101000000001";
const std::wstring kA = L"00019700101000000011";
const std::wstring kB = L"00019700101000000012";
const std::wstring kC = L"00019700101000000013";

class RssCrumbsTest : public ::testing::Test {
 protected:
  void SetUp() override { crumbs.Init(kRoot, L"订阅中心"); }
  void Open(const std::wstring& id, const std::wstring& name, const std::wstring& tag) {
    crumbs.SetCurrentFolder(id);
    crumbs.SetCurrentName(name);
    crumbs.SetCurrentTag(tag);
    crumbs.Navigate();
  }
  std::vector<std::wstring> Ids() const {
    std::vector<std::wstring> ids;
    for (const AddrCrumbEx& crumb : *crumbs.CurrentPath()) ids.push_back(crumb.id);
    return ids;
  }

  RssCrumbs crumbs;
};

// The root starts the history with an empty tag and shows as the only crumb.
TEST_F(RssCrumbsTest, StartsAtTheRoot) {
  EXPECT_EQ(crumbs.HistoryFolders(), std::vector<std::wstring>{kRoot});
  EXPECT_EQ(crumbs.HistoryTags(), std::vector<std::wstring>{L""});
  ASSERT_NE(crumbs.CurrentPath(), nullptr);
  EXPECT_EQ(*crumbs.CurrentPath(), (std::vector<AddrCrumbEx>{{kRoot, L"", L"订阅中心", L""}}));
  EXPECT_FALSE(crumbs.CanGoBack());
  EXPECT_FALSE(crumbs.CanGoForward());
}

// The same folder opened again with the same name and tag leaves the history as it is;
// with another name or tag it adds an entry.
TEST_F(RssCrumbsTest, SameFolderTwice) {
  const struct {
    std::wstring name, tag;
    std::size_t entries;
  } cases[] = {{L"晨读", L"P1", 2}, {L"晨读", L"P1", 2}, {L"晨读·新", L"P1", 3}, {L"晨读·新", L"P2", 4}};
  for (const auto& c : cases) {
    Open(kA, c.name, c.tag);
    EXPECT_EQ(crumbs.HistoryFolders().size(), c.entries) << plat::ToUtf8(c.name) << " " << plat::ToUtf8(c.tag);
    EXPECT_EQ(crumbs.Position(), static_cast<int>(c.entries) - 1);
  }
}

// A folder's crumbs are its parent's crumbs and its own; a folder whose parent was never
// visited shows alone; the parent is whatever was shown before, even the folder itself.
TEST_F(RssCrumbsTest, CrumbPathsFromTheFolderBefore) {
  Open(kA, L"A", L"P1");
  Open(kB, L"B", L"P1");
  EXPECT_EQ(Ids(), (std::vector<std::wstring>{kRoot, kA, kB}));
  EXPECT_EQ(crumbs.CurrentPath()->back(), (AddrCrumbEx{kB, kA, L"B", L"P1"}));

  RssCrumbs fresh;
  fresh.Init(kRoot, L"我的订阅");
  fresh.SetCurrentFolder(kC);
  fresh.SetCurrentFolder(kB);  // never shown: kC has no path
  fresh.SetCurrentName(L"B");
  fresh.Navigate();
  ASSERT_NE(fresh.CurrentPath(), nullptr);
  EXPECT_EQ(*fresh.CurrentPath(), (std::vector<AddrCrumbEx>{{kB, kC, L"B", L""}}));
}

// Back, forward and the forward entries that a new folder replaces; the tags step with
// the folders.
TEST_F(RssCrumbsTest, BackForwardAndTags) {
  Open(kA, L"A", L"P1");
  Open(kB, L"B", L"P2");
  EXPECT_EQ(crumbs.GetBackFolder(), kA);
  EXPECT_EQ(crumbs.GetBackTag(), L"P1");
  EXPECT_TRUE(crumbs.GoBack());
  EXPECT_EQ(crumbs.GetCurrentFolder(), kA);
  EXPECT_EQ(crumbs.GetCurrentName(), L"A");
  EXPECT_EQ(crumbs.GetCurrentTag(), L"P1");
  EXPECT_EQ(crumbs.GetForwardFolder(), kB);
  EXPECT_EQ(crumbs.GetForwardTag(), L"P2");
  Open(kB, L"B", L"P2");
  EXPECT_EQ(crumbs.HistoryFolders().size(), 3u) << "opening the next entry only steps forward";
  EXPECT_EQ(crumbs.Position(), 2);
  crumbs.GoBack();
  Open(kC, L"C", L"P3");
  EXPECT_EQ(crumbs.HistoryFolders(), (std::vector<std::wstring>{kRoot, kA, kC}));
  EXPECT_FALSE(crumbs.CanGoForward());
  EXPECT_FALSE(crumbs.GoForward());
  EXPECT_EQ(crumbs.GetForwardTag(), L"");
  crumbs.GoBack();
  crumbs.GoBack();
  EXPECT_FALSE(crumbs.GoBack());
  EXPECT_EQ(crumbs.GetBackTag(), L"");
}

// A reset keeps the first entry alone and forgets every path but its own.
TEST_F(RssCrumbsTest, ResetHistory) {
  Open(kA, L"A", L"P1");
  Open(kB, L"B", L"P1");
  crumbs.ResetHistory();
  EXPECT_EQ(crumbs.HistoryFolders(), std::vector<std::wstring>{kRoot});
  EXPECT_EQ(crumbs.Position(), 0);
  EXPECT_FALSE(crumbs.CanGoBack());
  EXPECT_EQ(crumbs.GetCurrentFolder(), kRoot);
  EXPECT_EQ(crumbs.GetCurrentName(), L"订阅中心");
  EXPECT_EQ(Ids(), std::vector<std::wstring>{kRoot});
  Open(kB, L"B", L"P1");
  EXPECT_EQ(Ids(), (std::vector<std::wstring>{kRoot, kB})) << "kA's path went with the reset";
}

// Removing a tag takes its entries out, then the first of two neighbours of the same folder;
// the position goes to the nearest entry before one that went.
TEST_F(RssCrumbsTest, RemoveTagFromHistory) {
  const struct {
    const char* what;
    std::vector<std::pair<std::wstring, std::wstring>> opened;  // (folder, tag) after the root
    int back;
    std::wstring tag;
    std::vector<std::wstring> left;
    int position;
    std::wstring current;
  } cases[] = {
      {"the current entry's tag", {{kA, L"P1"}, {kB, L"P2"}}, 0, L"P2", {kRoot, kA}, 1, kA},
      {"an entry before the position", {{kA, L"P1"}, {kB, L"P2"}}, 0, L"P1", {kRoot, kB}, 1, kB},
      {"after the position", {{kA, L"P1"}, {kB, L"P2"}}, 1, L"P2", {kRoot, kA}, 1, kA},
      {"neighbours collapse", {{kA, L"P1"}, {kB, L"P2"}, {kA, L"P3"}}, 0, L"P2", {kRoot, kA}, 1, kA},
      {"every entry of the tag", {{kA, L"P1"}, {kB, L"P1"}, {kC, L"P2"}}, 0, L"P1", {kRoot, kC}, 1, kC},
      {"an empty tag removes nothing", {{kA, L"P1"}}, 0, L"", {kRoot, kA}, 1, kA},
      {"the roots stay", {{kA, L"P1"}}, 0, L"P1", {kRoot}, 0, kRoot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RssCrumbs history;
    history.Init(kRoot, L"订阅中心");
    for (const auto& [id, tag] : c.opened) {
      history.SetCurrentFolder(id);
      history.SetCurrentName(id);
      history.SetCurrentTag(tag);
      history.Navigate();
    }
    for (int i = 0; i < c.back; ++i) history.GoBack();
    history.RemoveTagFromHistory(c.tag);
    EXPECT_EQ(history.HistoryFolders(), c.left);
    EXPECT_EQ(history.HistoryNames().size(), c.left.size());
    EXPECT_EQ(history.HistoryTags().size(), c.left.size());
    EXPECT_EQ(history.Position(), c.position);
    EXPECT_EQ(history.GetCurrentFolder(), c.current);
  }
}

}  // namespace
