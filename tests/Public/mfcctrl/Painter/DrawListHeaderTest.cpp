#include <gtest/gtest.h>

#include "ListPainterFixture.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

namespace list_test {
namespace {

using DrawListHeaderTest = ListFixture;

std::vector<int> States(const CDrawListBase& p) {
  std::vector<int> out;
  for (int i = 0; i < p.Columns().Count(); ++i) out.push_back(p.Columns().At(i).state);
  return out;
}

// Moving over the header hovers the cell under the mouse and shows the resize cursor near
// a right edge (310, 410, 540; tolerance 8); leaving the band resets it.
TEST_F(DrawListHeaderTest, HoverAndResizeCursor) {
  ShowFiles(3);
  EXPECT_TRUE(Move({100, 10}));
  EXPECT_EQ(States(painter), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(painter.IsResizeCursor(), 0);
  EXPECT_FALSE(Move({120, 12}));
  Move({405, 10});
  EXPECT_EQ(States(painter), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(painter.IsResizeCursor(), 1);
  EXPECT_TRUE(Move({100, 100}));
  EXPECT_EQ(States(painter), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(painter.IsResizeCursor(), 0);
  EXPECT_EQ(painter.GetHoverIndex(), 2);

  // The header stays on top while the rows scroll under it.
  sy = 2 * kRow;
  Move({100, sy + 10});
  EXPECT_EQ(States(painter), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(painter.GetHoverIndex(), -1);
  EXPECT_TRUE(painter.OnMouseLeave());
  EXPECT_EQ(States(painter), (std::vector<int>{0, 0, 0, 0}));
}

// Clicking a header asks the view to sort by its key, toggling the direction on the same
// header and clearing the other header's triangle.
TEST_F(DrawListHeaderTest, ClicksSort) {
  ShowFiles(3);
  const struct {
    POINT at;
    SortingOwner::Sort sort;
    std::vector<int> flags;
  } clicks[] = {
      {{100, 10}, {0, 0}, {1, 0, 0, 0}},
      {{100, 10}, {0, 1}, {2, 0, 0, 0}},
      {{450, 20}, {2, 0}, {0, 0, 0, 1}},
      {{330, 5}, {1, 0}, {0, 0, 1, 0}},
  };
  for (const auto& c : clicks) {
    EXPECT_TRUE(Down(c.at));
    EXPECT_EQ(plat::ui::GetCapture(), view.GetSafeHwnd());
    EXPECT_TRUE(Up(c.at));
    EXPECT_EQ(plat::ui::GetCapture(), nullptr);
    ASSERT_FALSE(owner.sorts.empty());
    EXPECT_EQ(owner.sorts.back(), c.sort);
    std::vector<int> flags;
    for (int i = 0; i < 4; ++i) flags.push_back(painter.Columns().At(i).sort);
    EXPECT_EQ(flags, c.flags);
  }
  EXPECT_EQ(owner.sorts.size(), 4u);
  EXPECT_TRUE(sink.got.empty());  // header clicks are no item clicks
}

TEST_F(DrawListHeaderTest, PressReleasedElsewhereDoesNotSort) {
  ShowFiles(3);
  Down({100, 10});
  EXPECT_EQ(States(painter), (std::vector<int>{2, 0, 0, 0}));
  Up({450, 10});
  EXPECT_TRUE(owner.sorts.empty());
  EXPECT_EQ(States(painter), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(painter.Columns().Pressed(), -1);

  // Dragged below the header the press becomes a band; back at the press point it still
  // sorts nothing, and the view hears of no band over the header.
  Down({100, 10});
  Move({100, 100});
  EXPECT_EQ(painter.IsBandActive(), 1);
  EXPECT_TRUE(Up({100, 10}));
  EXPECT_TRUE(owner.sorts.empty());
  EXPECT_EQ(painter.Columns().Pressed(), -1);
  EXPECT_EQ(plat::ui::GetCapture(), nullptr);
  support::PumpPosted();
  EXPECT_TRUE(Seen(WM_PAINTER_BAND_OVER_HEADER).empty());
}

// Dragging the name column's right edge: widths above three header heights (96) apply and
// the view is asked to lay out again; narrower drags keep the last applied width.
TEST_F(DrawListHeaderTest, DragRightEdgeResizes) {
  ShowFiles(3);
  EXPECT_FALSE(Down({312, 10}));
  EXPECT_EQ(painter.GetResizingColumn(), 0);
  EXPECT_EQ(plat::ui::GetCapture(), view.GetSafeHwnd());
  const struct {
    int x, width;
    std::size_t layouts;
  } moves[] = {{400, 400, 1}, {97, 97, 2}, {96, 97, 2}, {20, 97, 2}, {250, 250, 3}};
  for (const auto& m : moves) {
    Move({m.x, 200});  // the mouse may leave the header while dragging
    EXPECT_EQ(painter.Columns().At(0).width, m.width) << m.x;
    EXPECT_EQ(painter.Columns().At(2).left, m.width) << m.x;
    EXPECT_EQ(painter.GetTotalWidth(), m.width + 230) << m.x;
    EXPECT_EQ(Seen(WM_PAINTER_RELAYOUT).size(), m.layouts) << m.x;
  }
  EXPECT_TRUE(Up({250, 200}));
  EXPECT_EQ(painter.GetResizingColumn(), -1);
  EXPECT_EQ(painter.IsResizeCursor(), 0);
  EXPECT_EQ(plat::ui::GetCapture(), nullptr);
  EXPECT_TRUE(owner.sorts.empty());
}

TEST_F(DrawListHeaderTest, DoubleClickOnTheHeaderOpensNothing) {
  ShowFiles(3);
  EXPECT_FALSE(painter.OnLButtonDblClk(0, 0, 0, 100, 10, nullptr));
  EXPECT_TRUE(sink.got.empty());
  painter.OnLButtonDblClk(0, 0, 0, InRow(1).x, InRow(1).y, nullptr);
  EXPECT_EQ(sink.Take(), (std::vector<painter_test::Command>{{VCC_OPEN, 0}}));
}

// A band dragged from below and released over the header ends there and tells the view.
TEST_F(DrawListHeaderTest, BandReleasedOverTheHeader) {
  ShowFiles(3);
  Down({100, 250});
  Move({120, 100});
  EXPECT_EQ(painter.IsBandActive(), 1);
  EXPECT_EQ(painter.Selection(), (std::set<int>{2}));
  EXPECT_TRUE(Up({120, 10}));
  EXPECT_EQ(painter.IsBandActive(), 0);
  EXPECT_EQ(plat::ui::GetCapture(), nullptr);
  support::PumpPosted();
  EXPECT_EQ(Seen(WM_PAINTER_BAND_OVER_HEADER).size(), 1u);
}

TEST_F(DrawListHeaderTest, CancelTrackingClearsHeaderStates) {
  ShowFiles(3);
  Move({100, 10});
  EXPECT_TRUE(painter.CancelTracking());
  EXPECT_EQ(States(painter), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(painter.CancelTracking());
}

TEST_F(DrawListHeaderTest, SetSortColumnShowsTheViewsSort) {
  ShowFiles(1);
  EXPECT_EQ(SetSortColumn(&painter, 2, 2), 2);
  EXPECT_EQ(painter.Columns().At(3).sort, 2);
  EXPECT_EQ(SetSortColumn(&painter, 42, 1), 4);
  EXPECT_EQ(painter.Columns().At(3).sort, 0);
}

}  // namespace
}  // namespace list_test
