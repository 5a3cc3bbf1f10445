#pragma once

#include "plat/ui/Geometry.h"

// Where the subscription tiles go, in document coordinates (the view's client point plus
// the scroll position): 360 x 92 tiles, 13 pixels apart, from x 13 and y 13, or below the
// 180-pixel header of the recommendations. Every part that places a tile (painting, hit
// test, focus, content size) asks this one layout, so they agree at every width. Plain value.
class CTileLayout {
 public:
  using RECT = plat::ui::RECT;
  using SIZE = plat::ui::SIZE;

  static constexpr int kLeft = 13;
  static constexpr int kTop = 13;
  static constexpr int kRight = 10;
  static constexpr int kBottom = 13;
  static constexpr int kTileWidth = 360;
  static constexpr int kTileHeight = 92;
  static constexpr int kGapX = 13;
  static constexpr int kGapY = 13;
  static constexpr int kPitchX = kTileWidth + kGapX;  // 373
  static constexpr int kPitchY = kTileHeight + kGapY;  // 105
  static constexpr int kHeaderHeight = 180;
  static constexpr int kContentWidth = 100;

  // The client size and whether the header is shown.
  void Set(int clientWidth, int clientHeight, bool header);

  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  bool Header() const { return header_; }
  // Tiles per row: as many as fit between the margins, at least one.
  int Columns() const;
  // Whole rows that fit on one screen, at least one.
  int Rows() const;
  // Top of the first row: 13, or 180 with the header.
  int Top() const { return header_ ? kHeaderHeight : kTop; }
  // Width 100 (no horizontal scrolling); the height the tiles' rows take below the top.
  SIZE ContentSize(int tiles) const;
  // The first tile a paint at scroll position sy starts with (the first of the first row
  // that shows any part of a tile).
  int FirstIndexAt(int sy) const;
  RECT TileRect(int index) const;
  // A tile's button area: its right 84 x 84 pixels beside the separator.
  static RECT ButtonArea(const RECT& tile);
  // The index of the tile under the point among count tiles, -1 for none.
  int TileAt(int x, int y, int count) const;
  // Whether the point is in the button area of tile index.
  bool OnButton(int index, int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  bool header_ = false;
};
