/*
 * Turns tile indexes into document rectangles and points back into indexes, all by integer
 * division with the 373 by 105 pitch. Set must come first, since each result depends on the stored
 * client size and header flag.
 */
#include "RssView/CTileLayout.h"

#include <algorithm>

void CTileLayout::Set(int clientWidth, int clientHeight, bool header) {
  width_ = clientWidth;
  height_ = clientHeight;
  header_ = header;
}

// The last tile needs no gap after it, so kGapX is added back: width 756 gives 746 / 373 = 2
// columns, 755 only 1.
int CTileLayout::Columns() const { return std::max(1, (width_ + kGapX - kRight - kLeft) / kPitchX); }

int CTileLayout::Rows() const { return std::max(1, (height_ + kGapY - kBottom - Top()) / kPitchY); }

CTileLayout::SIZE CTileLayout::ContentSize(int tiles) const {
  const int columns = Columns();
  const int rows = (std::max(tiles, 0) + columns - 1) / columns;
  return {kContentWidth, rows * kPitchY + Top()};
}

int CTileLayout::FirstIndexAt(int sy) const {
  const int top = Top();
  if (sy < top + kTileHeight) return 0;
  // At sy 105 without a header, 92 / 105 is 0 although row 0 has just scrolled out; max lifts it
  // to row 1.
  const int row = std::max(1, (sy - top) / kPitchY);
  return row * Columns();
}

CTileLayout::RECT CTileLayout::TileRect(int index) const {
  const int columns = Columns();
  const int left = kLeft + index % columns * kPitchX;
  const int top = Top() + index / columns * kPitchY;
  return {left, top, left + kTileWidth, top + kTileHeight};
}

CTileLayout::RECT CTileLayout::ButtonArea(const RECT& tile) {
  return {tile.left + 274, tile.top + 4, tile.left + 358, tile.top + 88};
}

int CTileLayout::TileAt(int x, int y, int count) const {
  if (x < kLeft || y < Top()) return -1;
  const int column = (x - kLeft) / kPitchX;
  const int row = (y - Top()) / kPitchY;
  if (column >= Columns()) return -1;
  const int index = row * Columns() + column;
  // The division also counts the 13-pixel gaps as part of a tile, so the rectangle decides.
  if (index >= count || !plat::ui::PtInRect(TileRect(index), {x, y})) return -1;
  return index;
}

bool CTileLayout::OnButton(int index, int x, int y) const {
  return index >= 0 && plat::ui::PtInRect(ButtonArea(TileRect(index)), {x, y});
}
