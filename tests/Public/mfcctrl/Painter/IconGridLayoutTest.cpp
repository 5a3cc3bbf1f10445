#include <gtest/gtest.h>

#include <utility>

#include "mfcctrl/Painter/CIconGridLayout.h"

namespace {

using plat::ui::POINT;
using plat::ui::RECT;
using plat::ui::SIZE;

std::pair<int, int> XY(POINT p) { return {p.x, p.y}; }

CIconGridLayout Grid(int lineHeight, int width, int slots) {
  CIconGridLayout grid;
  EXPECT_TRUE(grid.Compute(lineHeight, width, slots));
  return grid;
}

// Columns, rows, pitch, content size and slot rectangles from the line height and width; a
// window narrower than one tile plus two margins still shows one column.
TEST(IconGridLayoutTest, GridTable) {
  const struct {
    const char* name;
    int lineHeight, width, slots;
    int columns, rows, tileWidth, rowPitch;
    SIZE content;
    int index;
    RECT rect;
  } cases[] = {
      {"L=16 narrower than a tile", 16, 100, 5, 1, 5, 118, 134, {100, 680}, 0, {-9, 10, 109, 134}},
      {"L=16 exactly a tile and two margins", 16, 138, 2, 1, 2, 118, 134, {138, 278}, 1, {10, 144, 128, 268}},
      {"L=16 two columns", 16, 266, 3, 2, 2, 118, 134, {266, 278}, 1, {138, 10, 256, 134}},
      {"L=16 two columns, second row", 16, 266, 3, 2, 2, 118, 134, {266, 278}, 2, {10, 144, 128, 268}},
      {"L=16 six columns, end of a row", 16, 800, 13, 6, 3, 118, 134, {800, 412}, 5, {668, 10, 786, 134}},
      {"L=16 six columns, third row", 16, 800, 13, 6, 3, 118, 134, {800, 412}, 12, {13, 278, 131, 402}},
      {"L=16 no slots", 16, 800, 0, 6, 0, 118, 134, {800, 10}, 0, {13, 10, 131, 134}},
      {"L=20", 20, 500, 4, 3, 2, 130, 146, {500, 302}, 1, {185, 10, 315, 146}},
      {"L=12", 12, 500, 4, 4, 1, 106, 122, {500, 132}, 3, {378, 10, 484, 122}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CIconGridLayout grid = Grid(c.lineHeight, c.width, c.slots);
    EXPECT_EQ(grid.Columns(), c.columns);
    EXPECT_EQ(grid.Rows(), c.rows);
    EXPECT_EQ(grid.TileWidth(), c.tileWidth);
    EXPECT_EQ(grid.RowPitch(), c.rowPitch);
    EXPECT_EQ(grid.ContentSize(), c.content);
    EXPECT_EQ(grid.SlotRect(c.index), c.rect);
  }
}

// A negative client width fails and keeps the previous layout.
TEST(IconGridLayoutTest, NegativeWidthFails) {
  CIconGridLayout grid = Grid(16, 800, 13);
  EXPECT_FALSE(grid.Compute(16, -1, 13));
  EXPECT_EQ(grid.Columns(), 6);
  EXPECT_EQ(grid.ContentSize(), (SIZE{800, 412}));
}

// The parts of one tile at L=16 (tile 0 of a 800-pixel grid: 13, 10, 131, 134).
TEST(IconGridLayoutTest, TilePartsAtLine16) {
  const CIconGridLayout grid = Grid(16, 800, 13);
  const RECT tile = grid.SlotRect(0);
  ASSERT_EQ(tile, (RECT{13, 10, 131, 134}));
  EXPECT_EQ(grid.ImageHeight(), 84);
  EXPECT_EQ(grid.FrameInsetX(), 4);
  EXPECT_EQ(grid.FrameInsetY(), 2);
  EXPECT_EQ(grid.FrameRect(tile), (RECT{9, 8, 135, 136}));
  EXPECT_EQ(grid.HitRect(tile), (RECT{9, 8, 135, 136}));
  EXPECT_EQ(grid.FocusRect(tile), (RECT{13, 0, 131, 144}));
  EXPECT_EQ(grid.PictureArea(tile), (RECT{13, 10, 131, 94}));
  EXPECT_EQ(grid.NameBox(tile), (RECT{13, 102, 131, 136}));
  EXPECT_EQ(grid.EditRect(tile), (RECT{13, 100, 131, 132}));
  EXPECT_EQ(CIconGridLayout::ImageRect(grid.PictureArea(tile), {60, 40}), (RECT{42, 57, 102, 97}));
  EXPECT_EQ(CIconGridLayout::ImageRect(grid.PictureArea(tile), {}), (RECT{37, 21, 107, 97}));
  EXPECT_EQ(CIconGridLayout::DeleteButtonRect(tile), (RECT{98, 15, 126, 43}));
  EXPECT_EQ(grid.ProgressRect(tile), (RECT{16, 96, 128, 102}));
  EXPECT_EQ(XY(CIconGridLayout::StateBadgePos(tile)), std::make_pair(54, 41));
  EXPECT_EQ(XY(CIconGridLayout::ShareBadgePos(tile)), std::make_pair(38, 68));
  EXPECT_EQ(XY(grid.VideoSignPos(tile, {20, 20})), std::make_pair(62, 52));
  EXPECT_EQ(CIconGridLayout::UploadPictureRect(tile), (RECT{34, 21, 110, 97}));
  EXPECT_EQ(grid.UploadLabelRect(tile), (RECT{13, 102, 131, 136}));
}

// Progress 0 leaves the bar empty, 100 fills it; values outside are clamped.
TEST(IconGridLayoutTest, ProgressFill) {
  const RECT bar{16, 96, 128, 102};
  const struct { int progress, fill; } cases[] = {{0, 0}, {1, 1}, {50, 56}, {100, 112}, {150, 112}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    EXPECT_EQ(CIconGridLayout::ProgressFill(bar, c.progress), c.fill);
  }
}

// The name band and the upload tile's hit area have their edges where they are meant to:
// the name strictly inside, the upload area with both ends.
TEST(IconGridLayoutTest, NameAndUploadAreaEdges) {
  const CIconGridLayout grid = Grid(16, 800, 13);
  const RECT tile = grid.SlotRect(0);
  const struct {
    const char* name;
    int x, y;
    bool onName, onUpload;
  } cases[] = {
      {"middle of the name", 70, 118, true, false},         {"name top edge", 70, 102, false, false},
      {"name bottom edge", 70, 134, false, false},          {"just inside the name", 14, 133, true, false},
      {"tile's left edge", 13, 118, false, false},          {"upload picture middle", 70, 50, false, true},
      {"upload area top-left corner", 34, 20, false, true}, {"upload area bottom-right corner", 110, 96, false, true},
      {"left of the upload area", 33, 50, false, false},    {"below the upload area", 70, 97, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grid.IsOnName(tile, c.x, c.y), c.onName);
    EXPECT_EQ(grid.InUploadHitArea(tile, c.x, c.y), c.onUpload);
  }
}

// Items are hit through their tile widened by the frame insets; the spare slot through the
// upload tile's hit area, also when it shares the first row with the items.
TEST(IconGridLayoutTest, HitTest) {
  const struct {
    const char* name;
    int width, items;
    bool upload;
    int x, y, index;
  } cases[] = {
      {"middle of tile 0", 800, 13, false, 70, 50, 0},
      {"in the frame inset left of tile 0", 800, 13, false, 9, 50, 0},
      {"left of the inset", 800, 13, false, 8, 50, -1},
      {"above the first row", 800, 13, false, 70, 7, -1},
      {"bottom inset of row 0", 800, 13, false, 70, 135, 0},
      {"between rows", 800, 13, false, 70, 139, -1},
      {"top inset of row 1", 800, 13, false, 70, 142, 6},
      {"second row, second column", 800, 13, false, 200, 200, 7},
      {"spare slot without upload tile", 800, 13, false, 200, 300, -1},
      {"spare slot's upload area", 800, 13, true, 200, 300, 13},
      {"spare slot outside its upload area", 800, 13, true, 150, 300, -1},
      {"beyond the spare slot", 800, 13, true, 300, 300, -1},
      {"spare slot in the first row", 800, 3, true, 450, 50, 3},
      {"first row beyond the items", 800, 3, false, 450, 50, -1},
      {"one narrow column, second row", 100, 5, false, 50, 200, 1},
      {"no items", 800, 0, false, 70, 50, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CIconGridLayout grid = Grid(16, c.width, c.items + (c.upload ? 1 : 0));
    EXPECT_EQ(grid.HitTest(c.x, c.y, c.items, c.upload), c.index);
  }
}

// The drawn range starts at the first row reaching into the client and ends a row past
// the last, capped at the last item.
TEST(IconGridLayoutTest, VisibleRange) {
  const struct {
    int height, sy, items, first, last;
  } cases[] = {
      {400, 0, 100, 0, 18},   {400, 10, 100, 0, 18}, {400, 144, 100, 6, 24},
      {400, 300, 20, 12, 19}, {400, 0, 5, 0, 4},     {400, 0, 0, 0, -1},
  };
  const CIconGridLayout grid = Grid(16, 800, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sy " << c.sy << " items " << c.items);
    EXPECT_EQ(grid.VisibleRange(c.height, c.sy, c.items), std::make_pair(c.first, c.last));
  }
}

TEST(IconGridLayoutTest, OffsetOfIndex) {
  const CIconGridLayout grid = Grid(16, 800, 100);
  EXPECT_EQ(grid.OffsetOfIndex(0), 10);
  EXPECT_EQ(grid.OffsetOfIndex(1), 32);
  EXPECT_EQ(grid.OffsetOfIndex(7), 144);
}

}  // namespace
