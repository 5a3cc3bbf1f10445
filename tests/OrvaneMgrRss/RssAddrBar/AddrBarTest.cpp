#include <gtest/gtest.h>

#include <QColor>
#include <QCursor>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "RssAddrBar/CAddrBar.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/ui/WindowApi.h"
#include "support/TempHome.h"

inline bool operator==(const AddrListEntry& a, const AddrListEntry& b) {
  return a.id == b.id && a.name == b.name && a.third == b.third && a.fourth == b.fourth;
}

namespace {

using namespace plat::skin;

const std::wstring kBarRoot = L"00019700101000000001";
const std::wstring kBarMorning = L"00019700101000000011";
const std::wstring kBarMorningPub = L"P11";
const std::wstring kBarEssays = L"00019700101000000021";

// The bar's part of the page's form, in the window's client pixels.
const char* kBarForm = R"(<form width="800" height="50" background="#F4F4F4">
  <container name="AddrEditCtrl" rect="130,10,730,40" anchor="left right" background="#FFFFFF" border="#C8C8C8"/>
  <button name="BtnFolderIcon" rect="134,13,150,37" image="folder.png" fit="center"/>
  <radio name="ArrowRightRadio" rect="150,11,163,39" group="cat" image="folder.png" fit="center"/>
  <radio name="RdioFile" rect="163,11,237,39" group="seg" fit="stretch" margins="0,0,13,0" valign="center"/>
</form>)";

// What the bar asked of the drop list.
struct ListRequest {
  int kind = -1, bold = -2, show = -1;
  plat::HWND owner = nullptr;
  std::wstring id;
  std::vector<AddrListEntry> entries;
};

class RssAddrBarTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    support::WriteFile(dir.File("Default.skn"), R"(<theme><font name="default" face="微软雅黑" size="12"/></theme>)");
    support::WriteFile(dir.File("AddrBar.xml"), kBarForm);
    support::WriteFile(dir.File("Test.dui"), R"(<skin><form name="AddrBar" file="AddrBar.xml"/></skin>)");
    drawntest::WriteSolidImage(dir.File("folder.png"), 13, 16, plat::ui::RGB(250, 200, 0));
    skin = Skin::Open(dir.File("Test.dui"), dir.File("Default.skn"));
    ASSERT_TRUE(skin);
    ASSERT_TRUE(owner.Make({100, 100, 900, 150}));
    form = AttachDuiForm(L"AddrBar", owner.GetSafeHwnd(), skin.get());
    ASSERT_NE(form, nullptr);
    bar.SetTextWidth([](const std::wstring& text) { return static_cast<int>(text.size()) * 10; });
    bar.SetDropList([this](tagAddrListParam& r) {
      ListRequest seen{r.kind, r.boldIndex, r.show, r.owner, r.id, {}};
      for (const auto& entry : r.entries) seen.entries.push_back(*entry);
      requests.push_back(seen);
    });
    bar.BindControls(skin.get(), form);
    children[kBarRoot] = {{L"00019700101000000010", L"夜读", L"P10"}, {kBarMorning, L"晨读", kBarMorningPub}};
    children[kBarMorning] = {{kBarEssays, L"散文", kBarMorningPub}};
    bar.Init([this](const std::wstring& id) { return children[id]; }, owner.GetSafeHwnd(), kBarRoot, L"订阅中心");
    bar.SetTab(0);
  }

  void TearDown() override {
    owner.DestroyWindow();
    drawntest::DrawnTest::TearDown();
  }

  void Open(const std::wstring& id, const std::wstring& name, const std::wstring& tag) {
    bar.SetCurrentFolder(id);
    bar.SetCurrentName(name);
    bar.SetCurrentTag(tag);
    bar.Navigate();
  }
  CtrlBase* Button(std::size_t i) const { return bar.Row().Button(i); }
  std::wstring TextOf(CtrlBase* control) const {
    control->ctrl->SelectElement(control->id);
    return control->ctrl->GetText();
  }
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> texts;
    for (std::size_t i = 0; i < bar.Row().Count(); ++i) {
      if (IsDuiCtrlVisible(Button(i))) texts.push_back(TextOf(Button(i)));
    }
    return texts;
  }
  bool ClickAt(CtrlBase* control, int x, int y) {
    plat::POINT point{x, y};
    plat::ui::ClientToScreen(owner.GetSafeHwnd(), &point);
    QCursor::setPos(point.x, point.y);
    return bar.OnClick(control);
  }
  bool ClickName(CtrlBase* control) {
    const DuiRect rect = GetDuiCtrlObject(control);
    return ClickAt(control, rect.left + 3, (rect.top + rect.bottom) / 2);
  }
  bool ClickArrow(CtrlBase* control) {
    const DuiRect rect = GetDuiCtrlObject(control);
    return ClickAt(control, rect.right - 5, (rect.top + rect.bottom) / 2);
  }
  // The places the bar posted to the page.
  std::vector<AddrListEntry> Selections() {
    drawntest::PumpPosted();
    std::vector<AddrListEntry> got;
    for (const drawntest::Seen& seen : owner.Of(WM_ADDR_NAVIGATE)) got.push_back(*plat::AdoptRecord<AddrListEntry>(seen.wParam));
    owner.seen.clear();
    return got;
  }

  support::TempDir dir;
  std::unique_ptr<Skin> skin;
  drawntest::RecordingWindow owner;
  IUIFormObj* form = nullptr;
  std::map<std::wstring, std::vector<RssChildFolder>> children;
  CAddrBar bar;
  std::vector<ListRequest> requests;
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
