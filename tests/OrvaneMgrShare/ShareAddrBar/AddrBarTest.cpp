#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AddrBarFormTest.h"
#include "ShareAddrBar/CAddrBar.h"
#include "mfcctrl/Draw/StringTriple.h"
#include "mfcctrl/Skin/SkinRoutines.h"

inline bool operator==(const StringTriple& a, const StringTriple& b) {
  return a.first == b.first && a.second == b.second && a.third == b.third;
}

namespace {

using namespace plat::skin;

const std::wstring kShareRoot = L"00019700101000000001";
const std::wstring kShareTrip = L"00019700101000000011";

class ShareAddrBarTest : public drawntest::AddrBarFormTest {
 protected:
  void SetUp() override {
    drawntest::AddrBarFormTest::SetUp();
    if (HasFatalFailure()) return;
    children[kShareRoot] = {{L"00019700101000000010", L"账单"}, {kShareTrip, L"旅行"}};
    for (CAddrBar* bar : {&received, &sent}) {
      bar->SetTextWidth([](const std::wstring& text) { return static_cast<int>(text.size()) * 10; });
      bar->BindControls(skin.get(), form);
    }
    const auto childrenOf = [this](const std::wstring& id) { return children[id]; };
    received.Init(owner.GetSafeHwnd(), kShareRoot, L"收到的共享", 0, {}, childrenOf, RecordRequests());
    sent.Init(owner.GetSafeHwnd(), kShareRoot, L"发出的共享", 1, {}, childrenOf, RecordRequests());
  }

  // Opens the trip folder on a bar as the page does when a folder is entered.
  void OpenTrip(CAddrBar& bar) {
    bar.Crumbs().SetCurrentAndParent(kShareTrip, kShareRoot);
    bar.Crumbs().SetCurrentName(L"旅行");
    bar.Crumbs().Navigate();
    bar.Refresh();
  }
  CtrlBase* Button(std::size_t i) const { return received.Row().Button(i); }
  bool ClickName(CAddrBar& bar, CtrlBase* control) {
    PointAtName(control);
    return bar.OnClick(control);
  }
  bool ClickArrow(CAddrBar& bar, CtrlBase* control) {
    PointAtArrow(control);
    return bar.OnClick(control);
  }

  std::map<std::wstring, std::vector<CAddrBar::Pair>> children;
  CAddrBar received;
  CAddrBar sent;
};

// A crumb's name posts its place as {folder, parent, name}; its arrow lists the folder's
// subfolders (kind 1, the next crumb's folder bold); the folder icon posts the root.
TEST_F(ShareAddrBarTest, CrumbsPostTheirPlaceAndListSubfolders) {
  OpenTrip(received);
  EXPECT_FALSE(ClickName(received, Button(1)));
  EXPECT_TRUE(received.OnClick(received.Row().FolderIcon()));
  EXPECT_EQ(Posted<StringTriple>(),
            (std::vector<StringTriple>{{kShareTrip, kShareRoot, L"旅行"}, {kShareRoot, L"", L"收到的共享"}}));

  EXPECT_TRUE(ClickArrow(received, Button(0)));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, 1);
  EXPECT_EQ(requests[0].id, kShareRoot);
  EXPECT_EQ(requests[0].bold, 1);
  EXPECT_EQ(requests[0].entries, (std::vector<AddrListEntry>{{L"00019700101000000010", L"账单", kShareRoot, L""},
                                                             {kShareTrip, L"旅行", kShareRoot, L""}}));
  EXPECT_FALSE(ClickArrow(received, Button(0))) << "a second click closes it";
  EXPECT_EQ(requests.back().show, 0);
}

// The root arrow lists both tabs' roots with the bar's own bold; the sent bar's crumbs and
// folder icon do nothing.
TEST_F(ShareAddrBarTest, RootArrowOnBothBarsCrumbsOnlyOnTheReceivedOne) {
  for (CAddrBar* bar : {&received, &sent}) {
    requests.clear();
    EXPECT_TRUE(bar->OnClick(bar->Row().CategoryArrow()));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, 1);
    EXPECT_EQ(requests[0].bold, bar->Tab());
    EXPECT_EQ(requests[0].entries,
              (std::vector<AddrListEntry>{{L"1", L"收到的共享", L"", L""}, {L"2", L"发出的共享", L"", L""}}));
    EXPECT_FALSE(bar->OnClick(bar->Row().CategoryArrow()));
  }
  OpenTrip(sent);
  requests.clear();
  EXPECT_FALSE(ClickArrow(sent, sent.Row().Button(0)));
  EXPECT_FALSE(sent.OnClick(sent.Row().FolderIcon()));
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(Posted<StringTriple>().empty());
}

// A crumb is as wide as its text and margins (10 pixels a character here, 30 more) when
// made, 2 pixels more when shown again.
TEST_F(ShareAddrBarTest, ReusedCrumbsAreTwoPixelsWider) {
  OpenTrip(received);
  EXPECT_EQ(GetDuiRectWidth(GetDuiCtrlObject(Button(1))), 2 * 10 + 30);
  received.Refresh();
  EXPECT_EQ(GetDuiRectWidth(GetDuiCtrlObject(Button(1))), 2 * 10 + 32);
}

}  // namespace
