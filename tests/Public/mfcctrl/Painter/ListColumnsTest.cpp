#include <gtest/gtest.h>

#include <vector>

#include "mfcctrl/Painter/ListColumns.h"
#include "mfcctrl/Painter/ListMetrics.h"

namespace {

// The file list's columns with a 20-pixel line: header 32 high, divider tolerance 8.
CListColumns FileColumns() {
  CListColumns columns;
  columns.SetHeaderHeight(ListMetrics::ForLineHeight(20).headerHeight);
  columns.Add(L"文件名", ListMetrics::kLeftMargin + 300, 0, true);
  columns.Add(L"文件位置", 180, 3, false);
  columns.Add(L"大小", 100, 1, true);
  columns.Add(L"修改时间", 130, 2, true);
  columns.Place();
  return columns;
}

std::vector<int> Lefts(const CListColumns& c) {
  std::vector<int> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(c.At(i).left);
  return out;
}

std::vector<int> States(const CListColumns& c) {
  std::vector<int> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(c.At(i).state);
  return out;
}

std::vector<int> Sorts(const CListColumns& c) {
  std::vector<int> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(c.At(i).sort);
  return out;
}

TEST(ListMetricsTest, SizesFromTheLineHeight) {
  const struct {
    int line, row, header, half, tolerance, tail;
  } cases[] = {
      {0, 1, 0, 0, 0, 0},  // no font height still leaves rows to divide by
      {1, 1, 1, 0, 0, 0}, {13, 18, 20, 6, 5, 3}, {16, 23, 25, 8, 6, 4}, {20, 29, 32, 10, 8, 5}, {21, 30, 33, 10, 8, 6},
  };
  for (const auto& c : cases) {
    const ListMetrics m = ListMetrics::ForLineHeight(c.line);
    EXPECT_EQ(m.rowHeight, c.row) << c.line;
    EXPECT_EQ(m.headerHeight, c.header) << c.line;
    EXPECT_EQ(m.halfLine, c.half) << c.line;
    EXPECT_EQ(m.dividerTolerance, c.tolerance) << c.line;
    EXPECT_EQ(m.tailHeight, c.tail) << c.line;
  }
}

TEST(ListMetricsTest, RowsContentAndVisibleRange) {
  const ListMetrics m = ListMetrics::ForLineHeight(20);  // rows 29, header 32, tail 5
  EXPECT_EQ(m.Row(0, 310), (plat::ui::RECT{10, 32, 320, 61}));
  EXPECT_EQ(m.Row(3, 310), (plat::ui::RECT{10, 119, 320, 148}));
  EXPECT_EQ(m.ContentHeight(0), 37);
  EXPECT_EQ(m.ContentHeight(100), 32 + 2900 + 5);

  const struct {
    int count, height, sy, first, last;
  } cases[] = {
      {100, 300, 0, 0, 10},                              // (300 - 32) / 29 + 1
      {100, 300, 28, 0, 10},                             // less than a row scrolled
      {100, 300, 29, 1, 11}, {100, 300, 2900, 100, 99},  // scrolled past the end: nothing
      {5, 300, 0, 0, 4},                                 // capped at the last item
      {100, 20, 0, 0, 1},                                // a client lower than the header still draws two rows
  };
  for (const auto& c : cases) {
    int first = -2, last = -2;
    m.VisibleRows(c.count, c.height, c.sy, &first, &last);
    EXPECT_EQ(first, c.first) << c.count << " " << c.height << " " << c.sy;
    EXPECT_EQ(last, c.last) << c.count << " " << c.height << " " << c.sy;
  }
}

TEST(ListColumnsTest, HiddenColumnsTakeNoPlace) {
  CListColumns c = FileColumns();
  EXPECT_EQ(Lefts(c), (std::vector<int>{0, 0, 310, 410}));
  EXPECT_EQ(c.At(3).right, 540);
  EXPECT_EQ(c.TotalWidth(), 540);
  EXPECT_EQ(c.At(2).bottom, 32);

  c.SetVisible(1, true);  // search results show the location between name and size
  EXPECT_EQ(Lefts(c), (std::vector<int>{0, 310, 490, 590}));
  EXPECT_EQ(c.TotalWidth(), 720);

  c.SetVisible(1, false);  // hidden again it keeps its old place
  EXPECT_EQ(Lefts(c), (std::vector<int>{0, 310, 310, 410}));
  EXPECT_EQ(c.TotalWidth(), 540);
}

TEST(ListColumnsTest, TheFirstColumnCountsEvenWhenMarkedHidden) {
  CListColumns c;
  c.Add(L"a", 50, 0, false);
  c.Add(L"b", 60, 1, true);
  c.Place();
  EXPECT_EQ(c.At(1).left, 50);
  EXPECT_EQ(c.TotalWidth(), 110);
}

// Dragging the size column's right edge (x = 410): the width follows x - 310 while it
// exceeds three header heights (96); narrower drags leave the last applied width.
TEST(ListColumnsTest, ResizingByTheRightEdge) {
  CListColumns c = FileColumns();
  const struct {
    int x;
    bool applied;
    int width;
  } drags[] = {
      {450, true, 140}, {407, true, 97}, {406, false, 97}, {350, false, 97}, {200, false, 97}, {500, true, 190},
  };
  for (const auto& d : drags) {
    EXPECT_EQ(c.ResizeTo(2, d.x), d.applied) << d.x;
    EXPECT_EQ(c.At(2).width, d.width) << d.x;
    EXPECT_EQ(c.At(3).left, 310 + d.width) << d.x;
    EXPECT_EQ(c.TotalWidth(), 310 + d.width + 130) << d.x;
  }
  EXPECT_FALSE(c.ResizeTo(7, 500));
}

TEST(ListColumnsTest, DividerWithinTheTolerance) {
  const CListColumns c = FileColumns();  // edges 310, 410, 540; tolerance 8
  const struct {
    int x, column;
  } cases[] = {
      {310, 0}, {303, 0}, {317, 0}, {302, -1}, {318, -1}, {403, 2}, {547, 3}, {548, -1}, {200, -1},
  };
  for (const auto& t : cases) EXPECT_EQ(c.DividerAt(t.x), t.column) << t.x;
}

TEST(ListColumnsTest, HeaderBand) {
  const CListColumns c = FileColumns();
  EXPECT_TRUE(c.InBand(0, 32, 0));
  EXPECT_FALSE(c.InBand(0, 33, 0));
  EXPECT_TRUE(c.InBand(100, 532, 500));  // the header stays on top while rows scroll
  EXPECT_TRUE(c.InBand(548, 10, 0));
  EXPECT_FALSE(c.InBand(549, 10, 0));
}

TEST(ListColumnsTest, HoverFollowsTheMouse) {
  CListColumns c = FileColumns();
  EXPECT_TRUE(c.Hover(100));
  EXPECT_EQ(States(c), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_FALSE(c.Hover(200));  // same column: nothing to redraw
  EXPECT_TRUE(c.Hover(320));
  EXPECT_EQ(States(c), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_TRUE(c.Hover(545));  // past the last column, inside the band: all normal
  EXPECT_EQ(States(c), (std::vector<int>{0, 0, 0, 0}));
  c.Press(420);
  EXPECT_FALSE(c.Hover(430));  // a pressed cell stays pressed under the mouse
  EXPECT_EQ(States(c), (std::vector<int>{0, 0, 0, 2}));
  EXPECT_TRUE(c.ClearStates());
  EXPECT_EQ(c.Pressed(), 3);  // pressed until released
  c.Press(420);
  EXPECT_TRUE(c.ResetStates());
  EXPECT_EQ(c.Pressed(), -1);
  EXPECT_FALSE(c.ResetStates());
}

TEST(ListColumnsTest, ClicksToggleTheSort) {
  CListColumns c = FileColumns();
  const struct {
    int x;
    int key;
    bool descending;
    std::vector<int> sorts;
  } clicks[] = {
      {100, 0, false, {1, 0, 0, 0}}, {100, 0, true, {2, 0, 0, 0}},
      {100, 0, false, {1, 0, 0, 0}}, {450, 2, false, {0, 0, 0, 1}},  // another header clears the first one's triangle
      {450, 2, true, {0, 0, 0, 2}},  {320, 1, false, {0, 0, 1, 0}},
  };
  for (const auto& k : clicks) {
    c.Press(k.x);
    EXPECT_EQ(c.At(c.Pressed()).state, 2) << k.x;
    const auto request = c.Release(k.x, true);
    ASSERT_TRUE(request.has_value()) << k.x;
    EXPECT_EQ(request->key, k.key) << k.x;
    EXPECT_EQ(request->descending, k.descending) << k.x;
    EXPECT_EQ(Sorts(c), k.sorts) << k.x;
    EXPECT_EQ(c.Pressed(), -1);
  }
  EXPECT_EQ(States(c), (std::vector<int>{0, 0, 1, 0}));
}

TEST(ListColumnsTest, APressReleasedElsewhereDoesNotSort) {
  CListColumns c = FileColumns();
  c.SetSortColumn(1, 2);
  c.Press(100);
  EXPECT_FALSE(c.Release(101, false).has_value());  // moved, still on the column
  EXPECT_EQ(States(c), (std::vector<int>{1, 0, 0, 0}));
  c.Press(100);
  EXPECT_FALSE(c.Release(450, false).has_value());  // moved off it
  EXPECT_EQ(States(c), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Sorts(c), (std::vector<int>{0, 0, 2, 0}));
  EXPECT_FALSE(c.Release(100, true).has_value());  // nothing pressed
}

TEST(ListColumnsTest, SetSortColumnByKey) {
  CListColumns c = FileColumns();
  EXPECT_EQ(c.SetSortColumn(2, 2), 2);
  EXPECT_EQ(Sorts(c), (std::vector<int>{0, 0, 0, 2}));
  EXPECT_EQ(c.SetSortColumn(3, 1), 1);  // the hidden location column keeps the flag
  EXPECT_EQ(Sorts(c), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(c.SetSortColumn(9, 1), 4);  // unknown key: every flag cleared, the count back
  EXPECT_EQ(Sorts(c), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
