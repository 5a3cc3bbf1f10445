/*
 * Tests the address drop list by calling its handlers directly and watching two outputs: the
 * messages that reach a recording host window and the pixels drawn into a memory bitmap. A
 * tagAddrListParam carries entries, kind and target window into SetItems, which empties it; a
 * click, Enter or Choose then posts a record whose type depends on the kind. Records travel as
 * pointers in wParam, so the queue is pumped before they are looked at and each is adopted once,
 * as the type that was posted. Expected rows and positions build on 21-pixel rows starting at y 5.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "mfcctrl/Controls/DUIListCtrl.h"
#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "mfcctrl/Draw/StringTriple.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/Screenshot.h"
#include "support/TempHome.h"

namespace {

using namespace plat::ui;

std::unique_ptr<AddrListEntry> Entry(const std::wstring& id, const std::wstring& name, const std::wstring& third = {},
                                     const std::wstring& fourth = {}) {
  return std::make_unique<AddrListEntry>(AddrListEntry{id, name, third, fourth});
}

// Every field of an entry gets its own text, so a test can tell which fields a choice record
// carries and in which order.
tagAddrListParam Request(int count, plat::HWND owner, int kind = 0) {
  tagAddrListParam request;
  request.kind = kind;
  request.owner = owner;
  for (int i = 0; i < count; ++i) {
    request.entries.push_back(Entry(L"id" + std::to_wstring(i), L"Folder " + std::to_wstring(i),
                                    L"parent" + std::to_wstring(i), L"extra" + std::to_wstring(i)));
  }
  return request;
}

// A list at (6, 5)-(200, 215) of a recording host: ten rows of 21 pixels fit exactly.
class ListCtrlTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Make());
    list.SetOwner(host.GetSafeHwnd());
    list.SetRect(6, 5, 200, 215);
  }
  void TearDown() override {
    host.DestroyWindow();
    drawntest::DrawnTest::TearDown();
  }
  void Fill(int count, int kind = 0) {
    // A new request is built for each call, since SetItems takes the entries out of the one it is
    // given.
    tagAddrListParam request = Request(count, host.GetSafeHwnd(), kind);
    list.SetItems(request);
  }
  // Every WM_ADDR_NAVIGATE the host got so far; the records are adopted by the caller.
  std::vector<drawntest::Seen> Navigations() {
    // Choices are posted, not sent, so they reach the host only once the queue is pumped. Nothing
    // is cleared here: a second call returns the same messages again, whose records may already
    // have been adopted.
    drawntest::PumpPosted();
    return host.Of(WM_ADDR_NAVIGATE);
  }

  drawntest::RecordingWindow host;
  CDUIListCtrl list{std::wstring()};
};

// An entry is dropped when a hidden root's id occurs anywhere in its own id: alone, in the middle
// or at the end. The near miss lacks just the last digit and stays. Two of five entries remain, in
// their order.
TEST_F(ListCtrlTest, SetItemsDropsEntriesUnderHiddenRootsAndTakesTheRest) {
  tagAddrListParam request;
  request.owner = host.GetSafeHwnd();
  request.entries.push_back(Entry(L"A", L"kept a"));
  request.entries.push_back(Entry(L"00019700101000000500", L"formal root"));
  request.entries.push_back(Entry(L"x00019700101000000502y", L"drafts inside"));
  request.entries.push_back(Entry(L"0001970010100000050", L"near miss"));
  request.entries.push_back(Entry(L"prefix00019700101000000500", L"formal at end"));
  list.OnKey(VK_DOWN);  // hot row leaves its initial 3 for SetItems to reset
  list.SetItems(request);
  EXPECT_TRUE(request.entries.empty());
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetEntry(0).name, L"kept a");
  EXPECT_EQ(list.GetEntry(1).name, L"near miss");
  EXPECT_EQ(list.GetHotRow(), 0);

  // A second request replaces the rows.
  Fill(3);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetEntry(0).id, L"id0");
}

TEST_F(ListCtrlTest, HidingFreesTheEntries) {
  Fill(4);
  list.SetVisible(plat::FALSE);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.IsVisible());
  list.SetVisible(plat::TRUE);
  EXPECT_TRUE(list.IsVisible());
}

TEST_F(ListCtrlTest, ScrollOffsetGivesFirstRowAndShift) {
  struct Case {
    int position, firstRow, topOffset;
  };
  // The first row is position / 21 and the shift is minus the remainder: 100 = 4 * 21 + 16 gives
  // row 4 drawn 16 pixels higher. A negative position counts as 0.
  const Case cases[] = {{-5, 0, 0}, {0, 0, 0}, {1, 0, -1}, {20, 0, -20}, {21, 1, 0},
                        {22, 1, -1}, {41, 1, -20}, {42, 2, 0}, {100, 4, -16}};
  for (const Case& c : cases) {
    list.SetScrollOffset(c.position);
    EXPECT_EQ(list.GetFirstRow(), c.firstRow) << c.position;
    EXPECT_EQ(list.GetTopOffset(), c.topOffset) << c.position;
  }
}

TEST_F(ListCtrlTest, HitRowFollowsTheScrolledRows) {
  Fill(15);
  struct Case {
    int position, x, y, row;
  };
  // The row is (y - 5 + position) / 21: at position 30, y 17 gives 42 / 21 = 2. Left and top edges
  // belong to the list, right and bottom (200 and 215) do not. A point below the list misses even
  // if the division gives a number.
  const Case cases[] = {
      {0, 6, 5, 0},      {0, 199, 25, 0},   {0, 100, 26, 1},   {0, 100, 214, 9},  {0, 5, 10, -1},
      {0, 200, 10, -1},  {0, 100, 4, -1},   {0, 100, 215, -1}, {30, 100, 5, 1},   {30, 100, 17, 2},
      {105, 100, 5, 5},  {105, 100, 214, 14}, {0, 100, 600, -1},
  };
  for (const Case& c : cases) {
    list.SetScrollOffset(c.position);
    EXPECT_EQ(list.HitRow(c.x, c.y), c.row) << c.position << " " << c.x << "," << c.y;
  }
  Fill(2);
  list.SetScrollOffset(0);
  EXPECT_EQ(list.HitRow(100, 50), -1);  // below the last entry
}

TEST_F(ListCtrlTest, MouseMovesTheHotRowAndReleaseChooses) {
  Fill(5);
  list.OnMouseMove(100, 50);
  EXPECT_EQ(list.GetHotRow(), 2);
  list.OnMouseMove(300, 50);  // outside every row: kept
  EXPECT_EQ(list.GetHotRow(), 2);
  EXPECT_TRUE(Navigations().empty());

  // The release finds its own row, (75 - 5) / 21 = 3, and chooses that one, not row 2 which the
  // last move made hot.
  list.OnLButtonUp(100, 75);
  EXPECT_EQ(list.GetHotRow(), 3);
  list.OnLButtonUp(300, 75);  // off the list: nothing
  const auto seen = Navigations();
  ASSERT_EQ(seen.size(), 1u);
  auto pair = plat::AdoptRecord<AddrChoicePair>(seen[0].wParam);
  EXPECT_EQ(pair->first, L"id3");
  EXPECT_EQ(pair->second, L"Folder 3");
}

// Kind 0 posts id and name, kind 1 id, third field and name in that order, kind 2 the whole entry,
// and kind 3 nothing. With three entries, indexes 3 and -1 are out of range and post nothing, so
// one message per kind is left.
TEST_F(ListCtrlTest, ChoiceRecordFollowsTheKind) {
  for (int kind : {0, 1, 2, 3}) {
    // Navigations does not clear what the host has seen, so without this the messages of the
    // previous kind would be counted again.
    host.seen.clear();
    Fill(3, kind);
    list.Choose(1);
    list.Choose(3);   // past the end
    list.Choose(-1);  // none
    const auto seen = Navigations();
    if (kind == 3) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 1u) << kind;
    EXPECT_EQ(seen[0].lParam, 0);
    if (kind == 0) {
      auto r = plat::AdoptRecord<AddrChoicePair>(seen[0].wParam);
      EXPECT_EQ(*r, AddrChoicePair(L"id1", L"Folder 1"));
    } else if (kind == 1) {
      auto r = plat::AdoptRecord<StringTriple>(seen[0].wParam);
      EXPECT_EQ(r->first, L"id1");
      EXPECT_EQ(r->second, L"parent1");
      EXPECT_EQ(r->third, L"Folder 1");
    } else {
      auto r = plat::AdoptRecord<AddrListEntry>(seen[0].wParam);
      EXPECT_EQ(r->id, L"id1");
      EXPECT_EQ(r->name, L"Folder 1");
      EXPECT_EQ(r->third, L"parent1");
      EXPECT_EQ(r->fourth, L"extra1");
    }
  }
}

// The target is the owner named in the request. When that window is destroyed or null, the choice
// does not fall back to the host set with SetOwner.
TEST_F(ListCtrlTest, ChoiceToMissingTargetIsDropped) {
  drawntest::RecordingWindow gone;
  ASSERT_TRUE(gone.Make());
  tagAddrListParam request = Request(2, gone.GetSafeHwnd());
  list.SetItems(request);
  gone.DestroyWindow();
  list.Choose(0);
  tagAddrListParam none = Request(2, nullptr);
  list.SetItems(none);
  list.Choose(0);
  EXPECT_TRUE(Navigations().empty());
}

// The host keeps a scroll bar and answers WM_ADDR_LIST_SCROLL by moving it, as the drop
// list does.
class ListKeyTest : public ListCtrlTest {
 protected:
  void SetUp() override {
    ListCtrlTest::SetUp();
    // Fifteen rows make 315 pixels; less the page of 210, the furthest position is 105, where row
    // 14 ends at the list's bottom.
    bar.SetMax(15 * CDUIListCtrl::kRowHeight);
    bar.SetPage(210);
    bar.SetRect(218, 3, 231, 216);
    list.SetScrollBar(&bar);
    Fill(15);
  }
  // The scroll requests since the last call, applied to the bar.
  std::vector<int> Scrolls() {
    // The queue is not pumped here, unlike in Navigations: scroll requests must have arrived by
    // the time OnKey returns. Only the last one is applied, as it replaces those before it.
    std::vector<int> out;
    for (const auto& s : host.Of(WM_ADDR_LIST_SCROLL)) out.push_back(static_cast<int>(s.wParam));
    host.seen.clear();
    if (!out.empty()) bar.SetScrollPos(out.back());
    return out;
  }
  CDUIScrollCtrl bar;
};

TEST_F(ListKeyTest, ArrowsMoveTheHotRowAndScrollItIntoView) {
  for (int i = 0; i < 9; ++i) list.OnKey(VK_DOWN);
  EXPECT_EQ(list.GetHotRow(), 9);
  EXPECT_TRUE(Scrolls().empty());  // rows 0-9 fill the 210 pixels

  list.OnKey(VK_DOWN);  // row 10's bottom at the list's bottom
  EXPECT_EQ(list.GetHotRow(), 10);
  EXPECT_EQ(Scrolls(), std::vector<int>{21});

  // Each position is (row + 1) * 21 - 210, so row 11 asks for 42 and row 14 for 105. The bar stays
  // at 21 until Scrolls is called, so the requests cannot depend on it following each key.
  for (int i = 0; i < 4; ++i) list.OnKey(VK_DOWN);
  EXPECT_EQ(list.GetHotRow(), 14);
  EXPECT_EQ(Scrolls(), (std::vector<int>{42, 63, 84, 105}));

  list.OnKey(VK_DOWN);  // last row: kept, and still brought into view
  EXPECT_EQ(list.GetHotRow(), 14);
  EXPECT_TRUE(Scrolls().empty());
  bar.SetScrollPos(0);
  list.OnKey(VK_DOWN);
  EXPECT_EQ(list.GetHotRow(), 14);
  EXPECT_EQ(Scrolls(), std::vector<int>{105});

  // From row 14 nine steps lead to row 5, whose top, 5 * 21 = 105, is exactly the current
  // position, so no scrolling is needed yet.
  for (int i = 0; i < 9; ++i) list.OnKey(VK_UP);
  EXPECT_EQ(list.GetHotRow(), 5);
  EXPECT_TRUE(Scrolls().empty());
  list.OnKey(VK_UP);  // above the view: the row's top becomes the position
  EXPECT_EQ(Scrolls(), std::vector<int>{84});
  for (int i = 0; i < 10; ++i) list.OnKey(VK_UP);
  EXPECT_EQ(list.GetHotRow(), 0);

  list.OnKey(0x41);  // another key: nothing
  EXPECT_EQ(list.GetHotRow(), 0);
  EXPECT_TRUE(Navigations().empty());
}

TEST_F(ListKeyTest, ReturnChoosesTheHotRow) {
  list.OnKey(VK_DOWN);
  list.OnKey(VK_DOWN);
  // Drops what the two arrow keys may have left, so that the checks below see only the effect of
  // Enter.
  host.seen.clear();
  list.OnKey(VK_RETURN);
  const auto seen = Navigations();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(plat::AdoptRecord<AddrChoicePair>(seen[0].wParam)->first, L"id2");
  EXPECT_TRUE(host.Of(WM_ADDR_LIST_SCROLL).empty());
  host.seen.clear();

  // An empty list has no entry behind its hot row, so neither Enter nor an arrow key may post a
  // choice.
  tagAddrListParam empty = Request(0, host.GetSafeHwnd());
  list.SetItems(empty);
  list.OnKey(VK_RETURN);
  list.OnKey(VK_DOWN);
  EXPECT_TRUE(Navigations().empty());
}

// Pictures of known colours stand in for the program's: the hot-row background and the
// six icons (10 x 10 each).
class ListDrawTest : public drawntest::DrawnTest {
 protected:
  static constexpr COLORREF kHot = RGB(200, 220, 250);
  static constexpr COLORREF kIcons[6] = {RGB(250, 200, 0), RGB(0, 150, 0),  RGB(0, 0, 200),
                                         RGB(150, 0, 150), RGB(0, 150, 150), RGB(120, 60, 0)};
  void SetUp() override {
    drawntest::WriteSolidImage(dir.File("Tray_MenuItemHot.png"), 30, 21, kHot);
    // The order matches kIcons: category row i is expected to show picture i. The first one also
    // serves every row of a folder list.
    const char* names[] = {"Adress_Folder_Icon_n.png", "SideBarPicIcon.png",   "SideBarVideoIcon.png",
                           "SideBarDocIcon.png",       "SideBarMusicIcon.png", "SideBarOtherIcon.png"};
    for (int i = 0; i < 6; ++i) drawntest::WriteSolidImage(dir.File(names[i]), 10, 10, kIcons[i]);
    // The list is created only now because it is given the folder the pictures have just been
    // written to.
    list = std::make_unique<CDUIListCtrl>(plat::FromUtf8(dir.Path()));
    list->SetRect(6, 5, 200, 215);
  }
  void Show(tagAddrListParam& request, BufferDC& dc) {
    list->SetItems(request);
    // Clearing to white lets the tests recognise any pixel the list did not touch.
    dc.Clear(Color{255, 255, 255, 255});
    list->Draw(dc);
  }
  // Dark pixels of a row's name area.
  static int Ink(const BufferDC& dc, int row) {
    // Counting starts at x 35, right of the icons, some of which are dark in red too. The hot
    // background has red 200 and is not counted. Row bounds hold for scroll position 0 only.
    int count = 0;
    for (int y = 5 + 21 * row; y < 5 + 21 * (row + 1); ++y) {
      for (int x = 35; x < 200; ++x) count += dc.GetPixel(x, y).r < 100 ? 1 : 0;
    }
    return count;
  }

  support::TempDir dir;
  std::unique_ptr<CDUIListCtrl> list;
};

TEST_F(ListDrawTest, CategoryRowsTakeTheirIconsByIndex) {
  tagAddrListParam request;
  request.category = 1;
  for (const wchar_t* name : {L"All", L"Pictures", L"Videos", L"Documents", L"Music", L"Other"}) {
    request.entries.push_back(Entry(name, name));
  }
  BufferDC dc(220, 230);
  Show(request, dc);
  dc.SavePng(ScreenshotDir() + "/mfccontrols-droplist-categories.png");
  ASSERT_EQ(list->GetCount(), 6);
  for (int row = 0; row < 6; ++row) {
    // The point lies 4 pixels inside the icon, which starts 3 pixels from the list's left edge;
    // for row 1 it is (13, 32).
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(6 + 3 + 4, 5 + 21 * row + 2 + 4), kIcons[row], 2)) << row;
  }
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(190, 5 + 10), kHot, 2));  // row 0 is hot
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(190, 5 + 21 + 10), RGB(255, 255, 255)));
}

TEST_F(ListDrawTest, FoldersBoldRowsAndClipping) {
  tagAddrListParam request;
  request.id = L"f2";
  request.boldIndex = 4;
  // All names are equal, so a row's ink differs only by its weight. Row 2 turns bold through the
  // request's id, row 4 through boldIndex. Two rows more than fit test the clipping at the bottom.
  for (int i = 0; i < 12; ++i) request.entries.push_back(Entry(L"f" + std::to_wstring(i), L"Same name 文件夹"));
  BufferDC dc(220, 230);
  Show(request, dc);
  dc.SavePng(ScreenshotDir() + "/mfccontrols-droplist-folders.png");
  for (int row = 0; row < 10; ++row) {
    EXPECT_TRUE(drawntest::Near(dc.GetPixel(6 + 3 + 4, 5 + 21 * row + 6), kIcons[0], 2)) << row;
  }
  const int regular = Ink(dc, 1);
  EXPECT_GT(regular, 0);
  EXPECT_GT(Ink(dc, 2), regular);  // the current id
  EXPECT_GT(Ink(dc, 4), regular);  // the bold index
  EXPECT_EQ(Ink(dc, 3), regular);
  for (int x = 0; x < 220; ++x) EXPECT_TRUE(drawntest::Near(dc.GetPixel(x, 216), RGB(255, 255, 255))) << x;

  // Scrolled by half a row: the hot row's upper part is cut at the list's top.
  list->SetScrollOffset(10);
  dc.Clear(Color{255, 255, 255, 255});
  list->Draw(dc);
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(190, 7), kHot, 2));
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(190, 3), RGB(255, 255, 255)));

  // Without pictures rows draw only their names; hidden, nothing.
  list->ReleaseImages();
  list->SetScrollOffset(0);
  dc.Clear(Color{255, 255, 255, 255});
  list->Draw(dc);
  EXPECT_TRUE(drawntest::Near(dc.GetPixel(190, 10), RGB(255, 255, 255)));
  EXPECT_EQ(Ink(dc, 1), regular);
  list->SetVisible(plat::FALSE);
  dc.Clear(Color{255, 255, 255, 255});
  list->Draw(dc);
  EXPECT_EQ(Ink(dc, 1), 0);
}

}  // namespace
