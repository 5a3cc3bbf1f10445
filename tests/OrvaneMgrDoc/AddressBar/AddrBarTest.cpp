#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AddressBar/AddrListDlg.h"
#include "AddrBarFormTest.h"
#include "AddressBar/CDocAddrMgr.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/StagedSkin.h"
#include "support/TempHome.h"

namespace {

using namespace plat::skin;
using Pair = CDocAddrMgr::Pair;

const std::wstring kRoot = L"00019700101000000001";
const std::wstring kAlpha = L"00019700101000000011";
const std::wstring kBeta = L"00019700101000000012";

// The catalogue cache as the bar asks it: paths and child folders by id.
class FakeCatalog final : public IAddrCatalog {
 public:
  std::map<std::wstring, std::vector<Pair>> paths;
  std::map<std::wstring, std::vector<Pair>> children;
  std::vector<Pair> PathItems(const std::wstring& id) override { return paths[id]; }
  std::vector<Pair> ChildFolders(const std::wstring& id) override { return children[id]; }
};

class AddrBarTest : public drawntest::AddrBarFormTest {
 protected:
  void SetUp() override {
    drawntest::AddrBarFormTest::SetUp();
    if (HasFatalFailure()) return;
    bar.SetTextWidth([](const std::wstring& text) { return static_cast<int>(text.size()) * 10; });
    bar.SetDropList([this, record = RecordRequests()](tagAddrListParam& r) {
      record(r);
      if (forwardToList) CAddrListDlg::GetInstance()->ShowList(r);
    });
    bar.BindControls(skin.get(), form);
    catalog.children[kRoot] = {{kAlpha, L"Alpha"}, {L"00019700101000000013", L"Gamma"}};
    catalog.children[kAlpha] = {{L"00019700101000000014", L"Delta"}, {kBeta, L"Beta"}};
    bar.RememberFolder(kAlpha, kRoot, L"Alpha");
    bar.RememberFolder(kBeta, kAlpha, L"Beta");
    bar.Init(owner.GetSafeHwnd(), kRoot);
  }

  void TearDown() override {
    if (CAddrListDlg* live = CAddrListDlg::GetInstance(std::wstring())) live->DestroyWindow();
    drawntest::AddrBarFormTest::TearDown();
  }

  void Go(const std::wstring& location) {
    bar.SetCurrentPath(location);
    bar.CommitHistory();
  }
  // A path of folders below the root, each remembered; returns the last id.
  std::wstring Path(const std::vector<std::wstring>& names) {
    std::wstring parent = kRoot;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::wstring id = L"000197001010000001" + std::to_wstring(10 + i);
      bar.RememberFolder(id, parent, names[i]);
      parent = id;
    }
    return parent;
  }
  CtrlBase* Button(std::size_t i) const { return bar.Row().Button(i); }
  DuiRect RectOf(CtrlBase* control) const { return GetDuiCtrlObject(control); }
  bool Checked(CtrlBase* control) const {
    control->ctrl->SelectElement(control->id);
    return control->ctrl->GetCheck() != DUI_FALSE;
  }
  std::vector<std::size_t> Visible() const {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < bar.Row().Count(); ++i) {
      if (IsDuiCtrlVisible(Button(i))) shown.push_back(i);
    }
    return shown;
  }
  // Places the cursor on a client point of the window and lets the bar take the click.
  bool ClickAt(CtrlBase* control, int x, int y) {
    PointAt(x, y);
    return bar.OnCtrlClick(control);
  }
  bool ClickArrow(CtrlBase* control) {
    PointAtArrow(control);
    return bar.OnCtrlClick(control);
  }
  std::vector<Pair> Navigations() { return Posted<AddrChoicePair>(); }

  FakeCatalog catalog;
  CDocAddrMgr bar{&catalog};
  bool forwardToList = false;
};

// Buttons sit side by side from the category arrow's right edge; a path wider than the bar
// hides its leftmost segments one by one so that the last ones stay; shorter paths reuse the
// buttons. Widths: 10 pixels a character + 30, reused buttons 2 more; the buttons end 8
// pixels before the address area's right edge (730).
TEST_F(AddrBarTest, SegmentsCollapseFromTheLeft) {
  struct Case {
    const char* what;
    std::vector<std::wstring> folders;
    std::vector<std::size_t> visible;
  };
  const std::wstring ten = L"0123456789";
  const Case cases[] = {
      {"short path", {L"ab", L"cd"}, {0, 1, 2}},
      {"five long folders", {ten, ten, ten, ten, ten}, {2, 3, 4, 5}},
      {"back to a short path", {L"ab"}, {0, 1}},
      {"the long path again on wider buttons", {ten, ten, ten, ten, ten}, {2, 3, 4, 5}},
      {"one name wider than the bar stays shown", {std::wstring(60, L'x')}, {1}},
  };
  for (const Case& c : cases) {
    Go(Path(c.folders));
    EXPECT_EQ(Visible(), c.visible) << c.what;
    int x = 163;  // the category arrow's right edge
    for (std::size_t i : Visible()) {
      const DuiRect rect = RectOf(Button(i));
      EXPECT_EQ(rect.left, x) << c.what << " button " << i;
      x = rect.right;
      EXPECT_EQ(TextOf(Button(i)), bar.Segments()[i].second) << c.what;
    }
    if (c.visible.size() > 1) {
      EXPECT_LE(x, bar.Row().AvailableWidth() - 8) << c.what;
    }
    EXPECT_EQ(bar.GetLastSegment(), bar.Segments().back()) << c.what;
  }
  EXPECT_EQ(bar.Row().Count(), 6u) << "clones stay, hidden";
  EXPECT_EQ(TextOf(Button(0)), L"我的文件");
}

// A narrower window leaves less room: OnSize hides more of the path.
TEST_F(AddrBarTest, ResizeRefitsThePath) {
  const std::wstring ten = L"0123456789";
  Go(Path({ten, ten, ten}));
  EXPECT_EQ(Visible(), (std::vector<std::size_t>{0, 1, 2, 3}));
  plat::ui::MoveWindow(owner.GetSafeHwnd(), 100, 100, 600, 50, plat::TRUE);
  bar.OnSize();
  EXPECT_EQ(bar.Row().AvailableWidth(), 530) << "the address area's right edge follows the window";
  EXPECT_EQ(Visible(), (std::vector<std::size_t>{2, 3}));
}

// The path is laid out in the address area's width of the moment, whether or not the
// window passed its resize on: a page made narrow and widened before the bar's first
// folder shows the whole path.
TEST_F(AddrBarTest, ThePathTakesTheAddressAreasCurrentWidth) {
  const std::wstring ten = L"0123456789";
  plat::ui::MoveWindow(owner.GetSafeHwnd(), 100, 100, 300, 50, plat::TRUE);
  Go(Path({ten, ten, ten}));
  EXPECT_EQ(Visible(), (std::vector<std::size_t>{3}));
  plat::ui::MoveWindow(owner.GetSafeHwnd(), 100, 100, 800, 50, plat::TRUE);
  Go(Path({ten, ten}));
  EXPECT_EQ(bar.Row().AvailableWidth(), 730);
  EXPECT_EQ(Visible(), (std::vector<std::size_t>{0, 1, 2}));
  bar.ShowLabel(L"图片");
  plat::ui::MoveWindow(owner.GetSafeHwnd(), 100, 100, 700, 50, plat::TRUE);
  bar.ShowLabel(L"视频");
  EXPECT_EQ(bar.Row().AvailableWidth(), 630);
}

// The right 13 pixels of a segment open its folder's list (the next segment bold), a
// second click there closes it, a click elsewhere navigates; a folder without sub-folders
// opens nothing.
TEST_F(AddrBarTest, SegmentArrowsOpenCloseAndNavigate) {
  Go(kBeta);
  ASSERT_EQ(Visible(), (std::vector<std::size_t>{0, 1, 2}));
  CtrlBase* alpha = Button(1);
  const DuiRect rect = RectOf(alpha);

  EXPECT_TRUE(ClickAt(alpha, rect.right - 13, rect.top + 2));
  ASSERT_EQ(requests.size(), 1u);
  const drawntest::ListRequest& open = requests[0];
  EXPECT_EQ(open.show, 1);
  EXPECT_EQ(open.kind, 0);
  EXPECT_EQ(open.category, 0);
  EXPECT_EQ(open.owner, owner.GetSafeHwnd());
  EXPECT_EQ(open.id, kAlpha);
  const plat::POINT corner = Screen(rect.right - 23, rect.bottom - 3);
  EXPECT_EQ(open.x, corner.x);
  EXPECT_EQ(open.y, corner.y);
  ASSERT_EQ(open.entries.size(), 2u);
  EXPECT_EQ(open.entries[1].id, kBeta);
  EXPECT_EQ(open.entries[1].third, kAlpha) << "the parent folder";
  EXPECT_EQ(open.bold, 1) << "the next segment";
  EXPECT_EQ(bar.OpenArrow(), alpha);
  EXPECT_TRUE(Checked(alpha));

  EXPECT_FALSE(ClickArrow(alpha));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].show, 0);
  EXPECT_EQ(bar.OpenArrow(), nullptr);
  EXPECT_FALSE(Checked(alpha));

  EXPECT_FALSE(ClickAt(alpha, rect.right - 14, rect.top + 2));
  EXPECT_EQ(Navigations(), (std::vector<Pair>{{kAlpha, L"Alpha"}}));
  EXPECT_EQ(requests.size(), 2u);

  EXPECT_FALSE(ClickArrow(Button(2))) << "Beta has no sub-folders";
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_EQ(bar.OpenArrow(), nullptr);
  EXPECT_FALSE(Checked(Button(2)));

  EXPECT_TRUE(ClickArrow(Button(0))) << "the root lists its folders";
  EXPECT_EQ(requests.back().bold, 0) << "Alpha is next";
}

// The list closing keeps the open arrow only when the closing click lies on its right 30
// pixels, so that click closes the list instead of opening it again.
TEST_F(AddrBarTest, ListClosedByAClickOnItsArrow) {
  Go(kBeta);
  CtrlBase* alpha = Button(1);
  const DuiRect rect = RectOf(alpha);
  struct Case {
    int x;
    bool kept;
  };
  for (const Case& c : {Case{rect.right - 2, true}, Case{rect.right - 30, true}, Case{rect.right - 31, false}}) {
    ASSERT_TRUE(ClickArrow(alpha));
    PointAt(c.x, rect.top + 3);
    bar.OnDropListClosed();
    EXPECT_EQ(bar.OpenArrow() == alpha, c.kept) << c.x;
    if (c.kept) {
      EXPECT_FALSE(ClickArrow(alpha)) << "closes";
    }
  }
}

// Special pages show one button; its click anywhere lists the page's entries. The
// category list marks the page's category, none on a search page or under a label.
TEST_F(AddrBarTest, SpecialPagesAndTheCategoryList) {
  CtrlBase* category = bar.Row().CategoryArrow();
  ASSERT_NE(category, nullptr);
  struct Case {
    std::wstring location;
    std::wstring shown;
    int bold;
  };
  const Case cases[] = {
      {L"*图片*", L"图片", 1},
      {L"*其他*", L"其他", 5},
      {L"*未知*", L"未知", 0},
      {L"\"报告\"的搜索结果", L"\"报告\"的搜索结果", -1},
      {kAlpha, L"Alpha", 0},
  };
  for (const Case& c : cases) {
    Go(c.location);
    EXPECT_EQ(TextOf(Button(Visible().back())), c.shown);
    requests.clear();
    EXPECT_TRUE(ClickAt(category, RectOf(category).left + 2, RectOf(category).top + 2));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bold, c.bold) << requests[0].bold;
    EXPECT_EQ(requests[0].category, 1);
    EXPECT_EQ(requests[0].id, L"");
    ASSERT_EQ(requests[0].entries.size(), 6u);
    EXPECT_EQ(requests[0].entries[0].id, kRoot);
    EXPECT_EQ(requests[0].entries[0].name, L"全部文件");
    EXPECT_EQ(requests[0].entries[3].id, L"文档");
    const plat::POINT corner = Screen(RectOf(category).left - 10, RectOf(category).bottom - 3);
    EXPECT_EQ(requests[0].x, corner.x);
    EXPECT_EQ(requests[0].y, corner.y);
    EXPECT_FALSE(bar.OnCtrlClick(category)) << "second click closes";
    EXPECT_EQ(requests.back().show, 0);
  }
  EXPECT_EQ(Visible(), (std::vector<std::size_t>{0, 1}));

  Go(L"\"报告\"的搜索结果");
  EXPECT_EQ(Visible(), std::vector<std::size_t>{0});
  requests.clear();
  EXPECT_FALSE(ClickAt(Button(0), RectOf(Button(0)).left + 2, 20)) << "no entries yet";
  EXPECT_TRUE(requests.empty());
  bar.AddSpecialItem(L"00019700101000000031", L"报告.doc");
  bar.AddSpecialItem(L"00019700101000000032", L"报告2.doc");
  EXPECT_TRUE(ClickAt(Button(0), RectOf(Button(0)).left + 2, 20)) << "anywhere on the button";
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].entries.size(), 2u);
  EXPECT_EQ(requests[0].id, L"");
  EXPECT_EQ(requests[0].bold, -1);
  EXPECT_TRUE(Navigations().empty());

  bar.ShowLabel(L"共享");
  EXPECT_TRUE(bar.IsLabelShown());
  EXPECT_EQ(TextOf(Button(0)), L"共享");
  ClickAt(category, RectOf(category).left + 2, 20);
  EXPECT_EQ(requests.back().bold, -1);
  ClickAt(category, RectOf(category).left + 2, 20);

  // The window shows a category page's name as a label: its entry stays marked.
  Go(L"*视频*");
  bar.ShowLabel(L"视频");
  ClickAt(category, RectOf(category).left + 2, 20);
  EXPECT_EQ(requests.back().bold, 2);
  bar.Refresh();
  EXPECT_FALSE(bar.IsLabelShown());
}

// The folder icon goes to the root segment; other controls are not the bar's.
TEST_F(AddrBarTest, FolderIconAndForeignControls) {
  Go(kBeta);
  EXPECT_TRUE(bar.OnCtrlClick(bar.Row().FolderIcon()));
  EXPECT_EQ(Navigations(), (std::vector<Pair>{{kRoot, L"我的文件"}}));
  EXPECT_FALSE(bar.OnCtrlClick(GetDuiChildCtrl(L"AddrEditCtrl", true, form)));
  EXPECT_FALSE(bar.OnCtrlClick(nullptr));
  EXPECT_TRUE(Navigations().empty());
}

// A folder the window never named is placed by the cache; one nobody can place leaves the
// buttons as they were.
TEST_F(AddrBarTest, CacheFallbackForUnknownFolders) {
  const std::wstring far = L"00019700101000000077";
  catalog.paths[far] = {{kRoot, L"我的文件"}, {L"00019700101000000076", L"远方"}, {far, L"更远"}};
  Go(far);
  EXPECT_EQ(Visible(), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(TextOf(Button(2)), L"更远");
  Go(L"00019700101000000078");
  EXPECT_TRUE(bar.Segments().empty());
  EXPECT_EQ(Visible(), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(TextOf(Button(2)), L"更远");
}

// A bar without its controls in the form carries on without them.
TEST_F(AddrBarTest, MissingControlsAreSkipped) {
  catalog.paths[kBeta] = {{kRoot, L"我的文件"}, {kAlpha, L"Alpha"}, {kBeta, L"Beta"}};
  CDocAddrMgr bare{&catalog};
  bare.BindControls(skin.get(), nullptr);
  bare.Init(owner.GetSafeHwnd(), kBeta);
  EXPECT_EQ(bare.Segments().size(), 3u) << "the cache still places it";
  EXPECT_EQ(bare.Row().Count(), 0u);
  EXPECT_EQ(bare.Row().AvailableWidth(), 0);
  EXPECT_FALSE(bare.OnCtrlClick(Button(0)));
  bare.OnSize();
  bare.ShowLabel(L"x");
}

// The module's own skin carries the arrows' pictures.
TEST(AddrBarSkinTest, ArrowPicturesInTheModuleSkin) {
  const std::unique_ptr<Skin> docSkin = support::OpenStagedSkin("DocSkin");
  ASSERT_TRUE(docSkin);
  for (const wchar_t* name : {L"ArrowRightBtn.Normal", L"ArrowRightBtn.Hot", L"ArrowDownBtn.Normal"}) {
    EXPECT_NE(CallDuiCtrlByName(DUI_RES_IMAGE, name, docSkin.get()), nullptr) << plat::ToUtf8(name);
  }
}

TEST_F(AddrBarTest, ScreenshotWithTheDropListOpen) {
  bar.SetTextWidth({});  // the skin's font
  drawntest::WriteSolidImage(dir.File("adress_drop_bg.png"), 60, 40, plat::ui::RGB(252, 252, 252));
  drawntest::WriteSolidImage(dir.File("Adress_Folder_Icon_n.png"), 16, 16, plat::ui::RGB(250, 200, 0));
  CAddrListDlg* dlg = CAddrListDlg::GetInstance(plat::FromUtf8(dir.Path()));
  ASSERT_NE(dlg, nullptr);
  forwardToList = true;
  catalog.children[kAlpha].push_back({L"00019700101000000015", L"项目资料"});
  Go(kBeta);
  ASSERT_TRUE(ClickArrow(Button(1)));
  ASSERT_TRUE(plat::ui::IsWindowVisible(dlg->GetSafeHwnd()));

  plat::ui::BufferDC barShot(1, 1);
  plat::ui::BufferDC listShot(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(owner.GetSafeHwnd(), barShot));
  ASSERT_TRUE(plat::ui::RenderWindow(dlg->GetSafeHwnd(), listShot));
  plat::ui::RECT barRect{}, listRect{};
  plat::ui::GetWindowRect(owner.GetSafeHwnd(), &barRect);
  plat::ui::GetWindowRect(dlg->GetSafeHwnd(), &listRect);
  const int dx = listRect.left - barRect.left;
  const int dy = listRect.top - barRect.top;
  plat::ui::BufferDC shot(barShot.Width(), dy + listShot.Height() + 10, plat::ui::Color{255, 255, 255, 255});
  shot.BitBlt(0, 0, barShot.Width(), barShot.Height(), barShot, 0, 0);
  shot.AlphaBlend(dx, dy, listShot.Width(), listShot.Height(), listShot, 0, 0, listShot.Width(), listShot.Height(),
                  255);
  EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/addrbar-droplist.png"));
  EXPECT_EQ(dlg->List().GetCount(), 3);
  EXPECT_GT(RectOf(Button(1)).Width(), CAddrSegmentRow::kTextMargins + 20) << "\"Alpha\" measured in the font";
}

}  // namespace
