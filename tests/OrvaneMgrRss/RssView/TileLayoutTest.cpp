#include <gtest/gtest.h>

#include "RssView/CTileLayout.h"

namespace {

using RECT = plat::ui::RECT;

// Columns and rows by client size; the header moves the first row to 180. A width that fits
// one tile counts one column, as the tiles are painted.
TEST(TileLayout, ColumnsRowsAndTop) {
  const struct {
    int width, height;
    bool header;
    int columns, rows, top;
  } cases[] = {
      {1000, 600, false, 2, 5, 13}, {1200, 600, false, 3, 5, 13}, {756, 600, false, 2, 5, 13},
      {755, 600, false, 1, 5, 13},  {383, 200, false, 1, 1, 13},  {0, 0, false, 1, 1, 13},
      {1000, 600, true, 2, 4, 180}, {1000, 150, true, 2, 1, 180},
  };
  for (const auto& c : cases) {
    CTileLayout layout;
    layout.Set(c.width, c.height, c.header);
    EXPECT_EQ(layout.Columns(), c.columns) << c.width << "x" << c.height;
    EXPECT_EQ(layout.Rows(), c.rows) << c.width << "x" << c.height;
    EXPECT_EQ(layout.Top(), c.top);
  }
}

// The content is as high as the rows the tiles need below the top; never wider than 100.
TEST(TileLayout, ContentSize) {
  const struct {
    int width;
    bool header;
    int tiles, height;
  } cases[] = {
      {1000, false, 0, 13},  {1000, false, 1, 118}, {1000, false, 2, 118}, {1000, false, 5, 328},
      {1000, true, 5, 495},  {1200, false, 7, 328}, {700, false, 3, 328},
  };
  for (const auto& c : cases) {
    CTileLayout layout;
    layout.Set(c.width, 500, c.header);
    EXPECT_EQ(layout.ContentSize(c.tiles), (plat::ui::SIZE{100, c.height})) << c.width << " " << c.tiles;
  }
}

// A paint starts with the first row that still shows a tile.
TEST(TileLayout, FirstIndexByScrollPosition) {
  const struct {
    bool header;
    int sy, first;
  } cases[] = {
      {false, -20, 0}, {false, 0, 0},  {false, 104, 0},  {false, 105, 2},  {false, 209, 2},
      {false, 223, 4}, {true, 271, 0}, {true, 272, 2},   {true, 390, 4},
  };
  for (const auto& c : cases) {
    CTileLayout layout;
    layout.Set(1000, 500, c.header);
    EXPECT_EQ(layout.FirstIndexAt(c.sy), c.first) << c.header << " " << c.sy;
  }
}

// Hit test by points: tiles, the gaps between them, the button area, tiles past the list.
TEST(TileLayout, HitTest) {
  CTileLayout layout;
  layout.Set(1000, 500, false);
  EXPECT_EQ(layout.TileRect(0), (RECT{13, 13, 373, 105}));
  EXPECT_EQ(layout.TileRect(3), (RECT{386, 118, 746, 210}));
  const struct {
    int x, y, index;
    bool button;
  } cases[] = {
      {13, 13, 0, false},    {372, 104, 0, false},   {373, 13, -1, false},  {386, 13, 1, false},
      {12, 13, -1, false},   {13, 12, -1, false},   {13, 105, -1, false},  {13, 118, 2, false},
      {287, 17, 0, true},    {286, 17, 0, false},   {287, 16, 0, false},   {370, 100, 0, true},
      {760, 13, -1, false},  {386, 223, -1, false},
  };
  for (const auto& c : cases) {
    const int index = layout.TileAt(c.x, c.y, 5);
    EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    EXPECT_EQ(layout.OnButton(index, c.x, c.y), c.button) << c.x << "," << c.y;
  }
  layout.Set(1000, 500, true);
  EXPECT_EQ(layout.TileAt(13, 13, 5), -1) << "the header holds no tile";
  EXPECT_EQ(layout.TileAt(13, 180, 5), 0);
}

}  // namespace
