#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AddrBarFormTest.h"
#include "RssAddrBar/CAddrBar.h"
#include "mfcctrl/Skin/SkinRoutines.h"

namespace {

using namespace plat::skin;

const std::wstring kBarRoot = L"00019700101000000001";
const std::wstring kBarMorning = L"00019700101000000011";
const std::wstring kBarMorningPub = L"P11";
const std::wstring kBarEssays = L"00019700101000000021";

class RssAddrBarTest : public drawntest::AddrBarFormTest {
 protected:
  void SetUp() override {
    drawntest::AddrBarFormTest::SetUp();
    if (HasFatalFailure()) return;
    bar.SetTextWidth([](const std::wstring& text) { return static_cast<int>(text.size()) * 10; });
    bar.SetDropList(RecordRequests());
    bar.BindControls(skin.get(), form);
    children[kBarRoot] = {{L"00019700101000000010", L"夜读", L"P10"}, {kBarMorning, L"晨读", kBarMorningPub}};
    children[kBarMorning] = {{kBarEssays, L"散文", kBarMorningPub}};
    bar.Init([this](const std::wstring& id) { return children[id]; }, owner.GetSafeHwnd(), kBarRoot, L"订阅中心");
    bar.SetTab(0);
  }

  void Open(const std::wstring& id, const std::wstring& name, const std::wstring& tag) {
    bar.SetCurrentFolder(id);
    bar.SetCurrentName(name);
    bar.SetCurrentTag(tag);
    bar.Navigate();
  }
  CtrlBase* Button(std::size_t i) const { return bar.Row().Button(i); }
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> texts;
    for (std::size_t i = 0; i < bar.Row().Count(); ++i) {
      if (IsDuiCtrlVisible(Button(i))) texts.push_back(TextOf(Button(i)));
    }
    return texts;
  }
  bool ClickName(CtrlBase* control) {
    PointAtName(control);
    return bar.OnClick(control);
  }
  bool ClickArrow(CtrlBase* control) {
    PointAtArrow(control);
    return bar.OnClick(control);
  }
  std::vector<AddrListEntry> Selections() { return Posted<AddrListEntry>(); }

  std::map<std::wstring, std::vector<RssChildFolder>> children;
  CAddrBar bar;
};

// The crumb row follows the folder shown: the root, then each account folder opened from
// the one before; back shows the shorter path again; a reset leaves the root alone.
TEST_F(RssAddrBarTest, CrumbsFollowTheView) {
  EXPECT_EQ(Shown(), std::vector<std::wstring>{L"订阅中心"});
  Open(kBarMorning, L"晨读", kBarMorningPub);
  Open(kBarEssays, L"散文", kBarMorningPub);
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"订阅中心", L"晨读", L"散文"}));
  bar.GoBack();
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"订阅中心", L"晨读"}));
  EXPECT_EQ(bar.GetCurrentTag(), kBarMorningPub);
  bar.ResetHistory();
  EXPECT_EQ(Shown(), std::vector<std::wstring>{L"订阅中心"});
  EXPECT_FALSE(bar.CanGoBack());
  bar.RemoveTagFromHistory(kBarMorningPub);
  EXPECT_EQ(Shown(), std::vector<std::wstring>{L"订阅中心"});
}

// Crumbs are as wide as their text and margins (10 pixels a character here, 30 more),
// whether made new or reused for another folder.
TEST_F(RssAddrBarTest, CrumbsFitTheirText) {
  Open(kBarMorning, L"晨读", kBarMorningPub);
  EXPECT_EQ(GetDuiRectWidth(GetDuiCtrlObject(Button(1))), 2 * 10 + 30);
  Open(kBarRoot, L"订阅中心", L"");
  Open(L"00019700101000000010", L"夜读·每晚十分钟", L"P10");
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"订阅中心", L"夜读·每晚十分钟"}));
  EXPECT_EQ(GetDuiRectWidth(GetDuiCtrlObject(Button(1))), 8 * 10 + 30);
}

// A crumb's name opens its folder: the page gets (id, name, parent id, tag).
TEST_F(RssAddrBarTest, CrumbNamesPostTheirPlace) {
  Open(kBarMorning, L"晨读", kBarMorningPub);
  Open(kBarEssays, L"散文", kBarMorningPub);
  EXPECT_FALSE(ClickName(Button(1)));
  EXPECT_FALSE(ClickName(Button(0)));
  EXPECT_EQ(Selections(), (std::vector<AddrListEntry>{{kBarMorning, L"晨读", kBarRoot, kBarMorningPub}, {kBarRoot, L"订阅中心", L"", L""}}));
  EXPECT_TRUE(requests.empty());
}

// A crumb's arrow lists its subfolders with their tags (the next crumb bold); a second
// click closes the list; a folder without subfolders opens nothing.
TEST_F(RssAddrBarTest, CrumbArrowsListSubfoldersWithTags) {
  Open(kBarMorning, L"晨读", kBarMorningPub);
  EXPECT_TRUE(ClickArrow(Button(0)));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, 2);
  EXPECT_EQ(requests[0].show, 1);
  EXPECT_EQ(requests[0].owner, owner.GetSafeHwnd());
  EXPECT_EQ(requests[0].id, kBarRoot);
  EXPECT_EQ(requests[0].bold, 1);
  EXPECT_EQ(requests[0].entries, (std::vector<AddrListEntry>{{L"00019700101000000010", L"夜读", kBarRoot, L"P10"},
                                                              {kBarMorning, L"晨读", kBarRoot, kBarMorningPub}}));
  EXPECT_FALSE(ClickArrow(Button(0)));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].show, 0);
  children[kBarMorning].clear();
  EXPECT_FALSE(ClickArrow(Button(1)));
  EXPECT_EQ(requests.size(), 2u);
}

// A folder with more than 5001 subfolders lists the first 5001.
TEST_F(RssAddrBarTest, LongListsStopAt5001) {
  std::vector<RssChildFolder> many;
  for (int i = 0; i < 6000; ++i) many.push_back({L"F" + std::to_wstring(i), L"f", L"P"});
  children[kBarRoot] = many;
  EXPECT_TRUE(ClickArrow(Button(0)));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].entries.size(), 5001u);
}

// The root arrow offers both roots under the root id, the bar's own tab bold; choosing
// either sends the root id with that root's name.
TEST_F(RssAddrBarTest, RootArrowOffersBothRoots) {
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    requests.clear();
    bar.SetTab(tab);
    EXPECT_TRUE(bar.OnClick(bar.Row().CategoryArrow()));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, 2);
    EXPECT_EQ(requests[0].bold, tab);
    EXPECT_EQ(requests[0].entries,
              (std::vector<AddrListEntry>{{kBarRoot, L"订阅中心", L"", L""}, {kBarRoot, L"我的订阅", L"", L""}}));
    EXPECT_FALSE(bar.OnClick(bar.Row().CategoryArrow())) << "a second click closes it";
    EXPECT_EQ(requests.back().show, 0);
  }
}

// The folder icon opens the path's first crumb on both bars; HideDropList hides the list;
// controls that are not the bar's are not handled.
TEST_F(RssAddrBarTest, FolderIconAndHiding) {
  Open(kBarMorning, L"晨读", kBarMorningPub);
  for (int tab : {0, 1}) {
    bar.SetTab(tab);
    EXPECT_TRUE(bar.OnClick(bar.Row().FolderIcon()));
  }
  EXPECT_EQ(Selections(), (std::vector<AddrListEntry>{{kBarRoot, L"订阅中心", L"", L""}, {kBarRoot, L"订阅中心", L"", L""}}));
  bar.HideDropList();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].show, 0);
  EXPECT_FALSE(bar.OnClick(nullptr));
  EXPECT_FALSE(bar.OnClick(GetDuiChildCtrl(L"AddrEditCtrl", true, form)));
}

}  // namespace
