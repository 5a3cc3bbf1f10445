#include <set>

#include "IconPainterFixture.h"
#include "plat/ui/Keys.h"

namespace painter_test {
namespace {

using plat::ui::RECT;

// A press on the upload tile clears the selection and asks for an upload; a double click
// also shows the tile pressed. In search mode the tile does not count and the press is a
// click on empty space.
TEST_F(IconPainterTest, UploadTilePress) {
  painter.SetUploadTile(1);
  ShowFiles(3);
  painter.SelectIndex(1);
  EXPECT_TRUE(painter.OnLButtonDown(0, 0, 0, 450, 50, nullptr));
  EXPECT_TRUE(painter.Selection().empty());
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_UPLOAD, 0}}));

  EXPECT_TRUE(painter.OnLButtonDblClk(0, 0, 0, 450, 50, nullptr));
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_UPLOAD, 0}}));
  EXPECT_EQ(painter.GetPressedIndex(), 3);
  EXPECT_EQ(DrawnAt(PaintRecorded(), L"IconUpLoad_p").size(), 1u);

  // Beside the picture but inside the tile: not the upload tile.
  painter.OnLButtonDown(0, 0, 0, 415, 50, nullptr);
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_CLICK, 0}}));

  painter.SetSearchMode(1, L"item");
  ASSERT_TRUE(Attach());
  painter.OnLButtonDown(0, 0, 0, 450, 50, nullptr);
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_CLICK, 0}}));
}

// The right button does nothing on the upload tile's slot and opens the context menu
// elsewhere.
TEST_F(IconPainterTest, RightButtonAroundTheUploadTile) {
  painter.SetUploadTile(1);
  ShowFiles(3);
  painter.SelectIndex(0);
  EXPECT_TRUE(painter.OnRButtonDown(0, 0, 0, 410, 120, nullptr));
  EXPECT_FALSE(painter.OnRButtonUp(0, 0, 0, 410, 120, nullptr));
  EXPECT_EQ(painter.Selection(), (std::set<int>{0}));
  EXPECT_TRUE(sink.Take().empty());
  painter.OnRButtonDown(0, 0, 0, 203, 50, nullptr);
  painter.OnRButtonUp(0, 0, 0, 203, 50, nullptr);
  EXPECT_EQ(painter.Selection(), (std::set<int>{1}));
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_CONTEXT_MENU, 0}}));
}

// The delete button of an item in transfer: hovering shows the hand, leaving clears it once;
// a press selects the item alone, repaints and cancels its upload or download. Items not
// in transfer, or with the flag cleared, take the press as a plain click.
TEST_F(IconPainterTest, DeleteButton) {
  painter.SetShowTransfer(1);
  Show({ItemSpec().State(150), ItemSpec().State(250), ItemSpec().State(202)});
  EXPECT_TRUE(painter.OnHoverPart(0, 110, 25));
  EXPECT_EQ(painter.GetHoveredPart(), 0);
  EXPECT_TRUE(painter.UpdateCursor());
  EXPECT_TRUE(painter.OnHoverPart(0, 70, 50));
  EXPECT_EQ(painter.GetHoveredPart(), -1);
  EXPECT_FALSE(painter.UpdateCursor());
  EXPECT_FALSE(painter.OnHoverPart(0, 70, 50));
  EXPECT_FALSE(painter.OnHoverPart(2, 372, 25));
  ASSERT_TRUE(painter.OnHoverPart(1, 240, 25));
  EXPECT_TRUE(painter.OnHoverPart(-1, 600, 300));
  EXPECT_EQ(painter.GetHoveredPart(), -1);

  const struct {
    const char* name;
    int x, index;
    std::vector<Command> commands;
    int repaints;
  } cases[] = {
      {"uploading", 110, 0, {{VCC_CANCEL_UPLOAD, 0}}, 1},
      {"downloading", 240, 1, {{VCC_CANCEL_DOWNLOAD, 0}}, 1},
      {"download failed", 372, 2, {{VCC_CLICK, 0}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    painter.ClearSelection();
    owner.repaints = 0;
    painter.OnLButtonDown(0, 0, 0, c.x, 25, nullptr);
    EXPECT_EQ(painter.Selection(), (std::set<int>{c.index}));
    EXPECT_EQ(sink.Take(), c.commands);
    EXPECT_EQ(owner.repaints, c.repaints);
    painter.OnLButtonUp(0, 0, 0, c.x, 25, nullptr);
    sink.Take();
  }

  painter.SetShowTransfer(0);
  painter.OnLButtonDown(0, 0, 0, 110, 25, nullptr);
  EXPECT_EQ(sink.Take(), (std::vector<Command>{{VCC_CLICK, 0}}));
}

// Focus moves by the delta within the items; shift selects from the anchor (or, without
// one, from the focus); the rectangle to scroll to is the tile with the margins.
TEST_F(IconPainterTest, MoveFocus) {
  const struct {
    const char* name;
    int focus, anchor, delta;
    bool shift, moved;
    int newFocus;
    std::set<int> selection;
  } cases[] = {
      {"right from no focus", -1, -1, 1, false, true, 0, {0}},
      {"left from no focus", -1, -1, -1, false, false, -1, {}},
      {"down a row", 1, 1, 6, false, true, 7, {7}},
      {"past the last item", 10, 10, 6, false, false, 10, {}},
      {"shift down from an anchor", 1, 1, 6, true, true, 7, {1, 2, 3, 4, 5, 6, 7}},
      {"shift up past the anchor", 8, 9, -6, true, true, 2, {2, 3, 4, 5, 6, 7, 8, 9}},
      {"shift without an anchor", 4, -1, 2, true, true, 6, {4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFiles(0);  // every index reset
    ShowFiles(13);
    RECT rect;
    if (c.anchor >= 0) {
      const RECT tile = Tile(c.anchor);
      const plat::POINT centre{(tile.left + tile.right) / 2, tile.top + 40};
      painter.OnLButtonDown(0, 0, 0, centre.x, centre.y, nullptr);
      painter.OnLButtonUp(0, 0, 0, centre.x, centre.y, nullptr);
    }
    if (c.focus >= 0) painter.SetFocusItem(c.focus, &rect);
    painter.ClearSelection();
    EXPECT_EQ(painter.MoveFocus(plat::ui::VK_RIGHT, c.delta, false, c.shift, &rect), c.moved);
    EXPECT_EQ(painter.GetFocusIndex(), c.newFocus);
    EXPECT_EQ(painter.Selection(), c.selection);
    if (c.moved) {
      EXPECT_EQ(rect, plat::ui::InflateRect(Tile(c.newFocus), 0, 10));
    }
  }
}

// The rename box covers the name lines; a press on the name counts strictly inside them.
TEST_F(IconPainterTest, NameAndRenameBox) {
  ShowFiles(13);
  RECT rect;
  ASSERT_TRUE(painter.GetEditRect(L"I7", &rect));
  EXPECT_EQ(rect, (RECT{144, 234, 262, 266}));
  EXPECT_FALSE(painter.GetEditRect(L"missing", &rect));
  EXPECT_TRUE(painter.IsOnItemName(0, 70, 118, 0, 0));
  EXPECT_FALSE(painter.IsOnItemName(0, 70, 102, 0, 0));
  EXPECT_FALSE(painter.IsOnItemName(13, 70, 118, 0, 0));
  EXPECT_EQ(painter.GetItemHitRect(nullptr, 13, 10, 131, 134), (RECT{9, 8, 135, 136}));
}

// The offset the view scrolls to for the first selected item in a range.
TEST_F(IconPainterTest, FirstSelectedOffset) {
  const struct {
    const char* name;
    std::set<int> selection;
    int from, to, offset;
  } cases[] = {
      {"first item", {0}, 0, 12, 10},           {"second item", {1}, 0, 12, 32},
      {"second row", {7, 9}, 0, 12, 144},       {"selected before the range", {2, 9}, 5, 12, 188},
      {"nothing in the range", {2}, 5, 12, -1}, {"empty range", {2}, 5, 5, -1},
      {"negative bound", {2}, -1, 5, -1},
  };
  ShowFiles(13);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    painter.ClearSelection();
    for (int i : c.selection) painter.SelectIndex(i);
    EXPECT_EQ(painter.FirstSelectedOffset(c.from, c.to), c.offset);
  }
  for (int i = 0; i < 13; ++i) painter.SelectIndex(i);
  EXPECT_EQ(painter.FirstSelectedOffset(0, 12), -1);
}

}  // namespace
}  // namespace painter_test
