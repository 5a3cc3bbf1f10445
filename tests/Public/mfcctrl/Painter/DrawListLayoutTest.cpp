#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "ListPainterFixture.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"

namespace list_test {
namespace {

using DrawListLayoutTest = ListFixture;

// A list painter with the measure it is made with.
class MeasuringList : public CDrawListBase {
 public:
  MeasuringList() : CDrawListBase(L"") {}
  void DrawItem(DC&, int, int, int, int, int) override {}
};

// Rows, header and content size from a 20-pixel line; the hidden location column takes no
// width and the state column adds 175 while transfers are shown and a row is in one.
TEST_F(DrawListLayoutTest, ContentAndRowsFromTheLineHeight) {
  Show({{'f', L"a"}, {'f', L"b", 150, 45}, {'f', L"c"}});
  plat::ui::SIZE size;
  ASSERT_TRUE(painter.Attach(view.GetSafeHwnd(), &size));
  EXPECT_EQ(size, (plat::ui::SIZE{540 + 175, kHeader + 3 * kRow + 5}));
  EXPECT_EQ(*painter.GetItemRect(2), (RECT{10, kHeader + 2 * kRow, 320, kHeader + 3 * kRow}));
  EXPECT_EQ(painter.Columns().At(3).bottom, kHeader);
  EXPECT_EQ(painter.GetColumns(), 1);
  EXPECT_EQ(painter.GetRows(), 3);

  painter.SetColumnVisible(1, true);
  painter.SetShowTransfer(0);
  ASSERT_TRUE(painter.Attach(view.GetSafeHwnd(), &size));
  EXPECT_EQ(size.cx, 720);
}

// A list without transfers (search results, a category) has no empty state column to
// scroll sideways to. A row going into transfer, or out of it, counts once the view data
// hears of it (the cache's notice): the next paint asks the view to lay the list out again,
// which then counts the column or not. A paint looks at no item beyond its rows: a change
// far below them that nobody announced moves nothing.
TEST_F(DrawListLayoutTest, StateColumnCountsWhileARowIsInTransfer) {
  painter.SetColumnVisible(1, true);  // the location column of a search
  ShowFiles(5000);
  plat::ui::SIZE size;
  ASSERT_TRUE(painter.Attach(view.GetSafeHwnd(), &size));
  EXPECT_EQ(size.cx, 720);
  plat::ui::RecordingDC dc;
  const auto relayouts = [&] {
    PaintRecorded(dc);
    EXPECT_TRUE(drawntest::PumpPosted());
    return Seen(WM_PAINTER_RELAYOUT).size();
  };

  data.GetItem(4321)->State = 250;  // a download started
  EXPECT_EQ(relayouts(), 0u) << "a paint looked at the rows it does not draw";
  data.ItemsChanged();
  EXPECT_EQ(relayouts(), 1u);
  ASSERT_TRUE(painter.Layout(view.GetSafeHwnd(), &size));
  EXPECT_EQ(size.cx, 720 + 175);
  EXPECT_EQ(relayouts(), 1u) << "laid out already";

  data.GetItem(4321)->State = 202;  // done
  data.ItemsChanged();
  EXPECT_EQ(relayouts(), 2u);
  ASSERT_TRUE(painter.Layout(view.GetSafeHwnd(), &size));
  EXPECT_EQ(size.cx, 720);

  // A new list taken from the cache is looked at anew.
  Show({{'f', L"a"}, {'f', L"b", 199, 60}});
  ASSERT_TRUE(painter.Attach(view.GetSafeHwnd(), &size));
  EXPECT_EQ(size.cx, 720 + 175);
}

// Without a measure of its own the list takes its line height from the view window's DC.
TEST_F(DrawListLayoutTest, DefaultMeasureIsTheViewDCs) {
  ShowFiles(3);
  std::unique_ptr<plat::ui::BufferDC> viewDC = plat::ui::GetDC(view.GetSafeHwnd());
  ASSERT_NE(viewDC, nullptr);
  const int line = viewDC->GetTextExtent(L"A").cy;
  plat::ui::ReleaseDC(view.GetSafeHwnd(), std::move(viewDC));
  ASSERT_GT(line, 0);
  MeasuringList measuring;
  measuring.SetViewData(&data);
  plat::ui::SIZE size;
  ASSERT_TRUE(measuring.Attach(view.GetSafeHwnd(), &size));
  EXPECT_EQ(measuring.Metrics().lineHeight, line);
  EXPECT_EQ(plat::ui::Height(*measuring.GetItemRect(0)), static_cast<int>(line * 1.45));
}

TEST_F(DrawListLayoutTest, AttachWithoutItemsDataOrWindow) {
  Show({});
  plat::ui::SIZE size{5, 5};
  EXPECT_TRUE(painter.Attach(view.GetSafeHwnd(), &size));
  EXPECT_EQ(size, (plat::ui::SIZE{0, 0}));
  EXPECT_EQ(painter.IsEmptyView(), 1);

  FileListPainter unbound{L""};
  EXPECT_FALSE(unbound.Attach(view.GetSafeHwnd(), &size));
  painter.SetViewData(&data);
  EXPECT_FALSE(painter.Attach(nullptr, &size));
}

// Items the data no longer has lose their indexes at the next Attach.
TEST_F(DrawListLayoutTest, StaleIndexesResetOnAttach) {
  ShowFiles(6);
  Click(InRow(4));
  Move(InRow(5));
  EXPECT_EQ(painter.GetFocusIndex(), 4);
  EXPECT_EQ(painter.GetHoverIndex(), 5);
  ShowFiles(3);
  EXPECT_EQ(painter.GetFocusIndex(), -1);
  EXPECT_EQ(painter.GetAnchorIndex(), -1);
  EXPECT_EQ(painter.GetHoverIndex(), -1);
}

TEST_F(DrawListLayoutTest, HitTestRows) {
  ShowFiles(3);
  const struct {
    int x, y, index;
  } cases[] = {
      {10, kHeader, 0},
      {540, kHeader, 0},  // the row reaches the total width
      {541, kHeader, -1},
      {9, kHeader, -1},          // beyond the columns, in the margin
      {100, kHeader + kRow, 0},  // a shared edge belongs to the upper row
      {100, kHeader + kRow + 1, 1},
      {100, kHeader + 3 * kRow + 1, -1},
      {100, 10, -1},
  };
  for (const auto& c : cases) {
    int index = -2;
    EXPECT_EQ(painter.HitTest(c.x, c.y, &index), c.index >= 0) << c.x << "," << c.y;
    EXPECT_EQ(index, c.index) << c.x << "," << c.y;
  }
  RECT hit;
  painter.GetItemHitRect(&hit, 10, 32, 320, 61);
  EXPECT_EQ(hit, (RECT{10, 32, 540, 61}));
}

// The name of row 0 lies strictly between x = 10 + 29 + 10 and 10 + 310 - 20, y strictly
// inside the row.
TEST_F(DrawListLayoutTest, OnItemNameAndEditRect) {
  ShowFiles(2);
  const struct {
    int x, y;
    bool on;
  } cases[] = {
      {49, 40, false},
      {50, 40, true},
      {299, 40, true},
      {300, 40, false},
      {100, kHeader, false},
      {100, kHeader + 1, true},
      {100, kHeader + kRow - 1, true},
      {100, kHeader + kRow, false},
  };
  for (const auto& c : cases) EXPECT_EQ(painter.IsOnItemName(0, c.x, c.y, 0, 0), c.on) << c.x << "," << c.y;

  RECT edit;
  ASSERT_TRUE(painter.GetEditRect(L"I1", &edit));  // "file 1": 6 characters, 48 pixels
  EXPECT_EQ(edit, (RECT{48, kHeader + kRow, 48 + kRow + 48, kHeader + 2 * kRow}));
  EXPECT_FALSE(painter.GetEditRect(L"nothing", &edit));
}

TEST_F(DrawListLayoutTest, BandNeverAboveTheHeader) {
  ShowFiles(20);
  sy = 100;
  Down({545, 400});  // right of the columns: a band starts
  RECT band;
  painter.GetBandRect(&band, 0, sy, 200, sy + 5);
  EXPECT_EQ(band.top, sy + kHeader);
  painter.GetBandRect(&band, 0, sy, 200, sy - 50);
  EXPECT_EQ(band.top, sy + kHeader);
}

TEST_F(DrawListLayoutTest, FirstSelectedOffset) {
  ShowFiles(6);
  const struct {
    std::set<int> selected;
    int from, to, offset;
  } cases[] = {
      {{3, 4}, 0, 5, 2 * kRow},
      {{1}, 0, 5, kRow},
      {{0}, 0, 5, 0},
      {{4}, 0, 3, -1},
      {{2}, -1, 5, -1},
      {{2}, 3, 3, -1},
      {{0, 1, 2, 3, 4, 5}, 0, 5, -1},
  };
  for (const auto& c : cases) {
    painter.ClearSelection();
    for (int i : c.selected) painter.SelectIndex(i);
    EXPECT_EQ(painter.FirstSelectedOffset(c.from, c.to), c.offset) << c.from << ".." << c.to;
  }
}

// Up and down move one row; left and right do nothing. Moving back takes the header into
// the rectangle to show, moving forward with shift the tail.
TEST_F(DrawListLayoutTest, ArrowKeysMoveOneRow) {
  ShowFiles(5);
  Click(InRow(2));
  RECT rect;
  EXPECT_FALSE(painter.OnKeyDown(plat::ui::VK_LEFT, 1, 0, false, false, &rect));
  EXPECT_FALSE(painter.OnKeyDown(plat::ui::VK_RIGHT, 1, 0, false, false, &rect));
  EXPECT_EQ(painter.GetFocusIndex(), 2);

  EXPECT_TRUE(painter.OnKeyDown(plat::ui::VK_UP, 1, 0, false, false, &rect));
  EXPECT_EQ(painter.GetFocusIndex(), 1);
  EXPECT_EQ(painter.Selection(), (std::set<int>{1}));
  EXPECT_EQ(rect, (RECT{10, kHeader + kRow - kHeader, 540, kHeader + 2 * kRow}));

  EXPECT_TRUE(painter.OnKeyDown(plat::ui::VK_DOWN, 1, 0, false, true, &rect));
  EXPECT_TRUE(painter.OnKeyDown(plat::ui::VK_DOWN, 1, 0, false, true, &rect));
  EXPECT_EQ(painter.GetFocusIndex(), 3);
  EXPECT_EQ(painter.Selection(), (std::set<int>{1, 2, 3}));
  EXPECT_EQ(rect, (RECT{10, kHeader + 3 * kRow, 540, kHeader + 4 * kRow + 5}));

  EXPECT_TRUE(painter.OnKeyDown(plat::ui::VK_DOWN, 1, 0, true, false, &rect));  // ctrl: nothing moves
  EXPECT_EQ(painter.GetFocusIndex(), 3);
  painter.OnKeyDown(plat::ui::VK_DOWN, 1, 0, false, false, &rect);
  EXPECT_FALSE(painter.OnKeyDown(plat::ui::VK_DOWN, 1, 0, false, false, &rect));  // past the end
  EXPECT_EQ(painter.GetFocusIndex(), 4);
}

TEST_F(DrawListLayoutTest, FocusRectMovesUpWhenAboveTheOldOne) {
  ShowFiles(5);
  RECT rect{0, kHeader + 4 * kRow, 0, 0};
  EXPECT_TRUE(painter.SetFocusItem(2, &rect));
  EXPECT_EQ(rect, (RECT{10, kHeader + kRow, 540, kHeader + 2 * kRow}));
  rect = RECT{0, 0, 0, 0};
  painter.FocusWithAnchor(3, &rect);
  EXPECT_EQ(rect, (RECT{10, kHeader + 3 * kRow, 540, kHeader + 4 * kRow}));
  EXPECT_EQ(painter.GetFocusIndex(), 3);
}

}  // namespace
}  // namespace list_test
