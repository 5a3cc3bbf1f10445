/*
 * Computes the geometry of a tile grid and maps points and scroll positions back to slot indexes.
 * Compute turns line height, client width and slot count into columns, row pitch, gap and frame
 * insets, and the other methods work from those values, so it has to run again when an input
 * changes. SlotRect gives the tile that the part rectangles are measured from. Hit testing goes
 * the other way, from column and row to an index, and then checks that tile.
 */
#include "mfcctrl/Painter/CIconGridLayout.h"

#include <algorithm>

using plat::ui::POINT;
using plat::ui::RECT;
using plat::ui::SIZE;

// A negative width is refused before anything is stored, so the previous layout stays in force.
bool CIconGridLayout::Compute(int lineHeight, int clientWidth, int slotCount) {
  if (clientWidth < 0) return false;
  lineHeight_ = lineHeight;
  halfLine_ = lineHeight >> 1;
  quarterLine_ = lineHeight >> 2;
  tileWidth_ = kBaseTileWidth + 12.0 * quarterLine_;
  if (tileWidth_ + 2 * kMargin >= clientWidth) {
    columns_ = 1;
  } else {
    // Each tile needs its width plus one margin, and one more margin closes the row. The test
    // above ensures that at least one tile fits here, so columns_ is never 0 in the divisions
    // below.
    columns_ = static_cast<int>((clientWidth - kMargin) / (tileWidth_ + kMargin));
  }
  const int slots = std::max(slotCount, 0);
  // Rounds up so that a part-filled row counts: 10 slots in 4 columns give 13 / 4 = 3 rows.
  rows_ = (slots + columns_ - 1) / columns_;
  rowPitch_ = kBasePictureHeight + 2 * (lineHeight + quarterLine_) + kMargin + halfLine_;
  // The width left over is shared among the spaces between tiles and at both edges: 1000 with 4
  // tiles of 200 leaves 200 / 5 = 40 each.
  gap_ = (clientWidth - columns_ * tileWidth_) / (columns_ + 1);
  contentSize_ = {clientWidth, rowPitch_ * rows_ + kMargin};
  frameInsetX_ = static_cast<int>(gap_ / 3);
  frameInsetY_ = static_cast<int>(kMargin * 0.25);
  return true;
}

RECT CIconGridLayout::SlotRect(int index) const {
  const int column = index % columns_;
  const int row = index / columns_;
  const int left = static_cast<int>(gap_ + column * (tileWidth_ + gap_));
  const int top = kMargin + row * rowPitch_;
  // The pitch includes one margin, which is taken off here and stays free between rows.
  return {left, top, static_cast<int>(left + tileWidth_), top + rowPitch_ - kMargin};
}

RECT CIconGridLayout::FrameRect(const RECT& tile) const {
  const int left = tile.left - frameInsetX_;
  const int top = tile.top - frameInsetY_;
  const int width = kBaseTileWidth + 12 * quarterLine_ + 2 * frameInsetX_;
  const int height = rowPitch_ - kMargin + 2 * frameInsetY_;
  return {left, top, left + width, top + height};
}

RECT CIconGridLayout::HitRect(const RECT& tile) const {
  return plat::ui::InflateRect(tile, frameInsetX_, frameInsetY_);
}

RECT CIconGridLayout::FocusRect(const RECT& tile) const { return plat::ui::InflateRect(tile, 0, kMargin); }

RECT CIconGridLayout::PictureArea(const RECT& tile) const {
  return {tile.left, tile.top, tile.right, tile.top + ImageHeight()};
}

RECT CIconGridLayout::NameBox(const RECT& tile) const {
  const int areaBottom = tile.top + ImageHeight();
  return {tile.left, areaBottom + 8, tile.right, areaBottom + 42};
}

RECT CIconGridLayout::ImageRect(const RECT& area, SIZE picture) {
  if (picture.cx <= 0 || picture.cy <= 0) picture = {kNoPictureWidth, kNoPictureHeight};
  const int left = area.left + (plat::ui::Width(area) - picture.cx) / 2;
  const int bottom = area.bottom + 3;
  return {left, bottom - picture.cy, left + picture.cx, bottom};
}

RECT CIconGridLayout::EditRect(const RECT& tile) const {
  const int top = tile.top + halfLine_ + 2 * quarterLine_ + kBasePictureHeight - 2;
  return {tile.left, top, tile.right, top + 2 * lineHeight_};
}

bool CIconGridLayout::IsOnName(const RECT& tile, int x, int y) const {
  const int nameTop = tile.top + ImageHeight() + halfLine_;
  return x > tile.left && x < tile.right && y > nameTop && y < nameTop + 2 * lineHeight_;
}

RECT CIconGridLayout::DeleteButtonRect(const RECT& tile) {
  return {tile.right - 33, tile.top + 5, tile.right - 5, tile.top + 33};
}

RECT CIconGridLayout::ProgressRect(const RECT& tile) const {
  const int top = tile.top + ImageHeight() + 2;
  return {tile.left + kProgressInset, top, tile.right - kProgressInset, top + kProgressHeight};
}

int CIconGridLayout::ProgressFill(const RECT& bar, int progress) {
  // Progress outside 0 to 100 is clamped, so the fill can't leave the bar. Multiplying first keeps
  // the fraction: 25 on a bar 80 wide gives 20.
  return std::clamp(progress, 0, 100) * plat::ui::Width(bar) / 100;
}

POINT CIconGridLayout::StateBadgePos(const RECT& tile) { return {tile.left + 41, tile.top + 31}; }

POINT CIconGridLayout::ShareBadgePos(const RECT& tile) { return {tile.left + 25, tile.top + 58}; }

POINT CIconGridLayout::VideoSignPos(const RECT& tile, SIZE sign) const {
  const int bottom = tile.top + ImageHeight();
  return {tile.left + (tile.right - sign.cx - tile.left) / 2, tile.top + (bottom - sign.cy - tile.top) / 2 + 10};
}

RECT CIconGridLayout::UploadPictureRect(const RECT& tile) {
  return {tile.left + 21, tile.top + 11, tile.left + 21 + kUploadPictureSize, tile.top + 11 + kUploadPictureSize};
}

RECT CIconGridLayout::UploadLabelRect(const RECT& tile) const {
  const int top = tile.top + ImageHeight() + halfLine_;
  return {tile.left, top, tile.right, top + 34};
}

bool CIconGridLayout::InUploadHitArea(const RECT& tile, int x, int y) const {
  const int left = tile.left + (plat::ui::Width(tile) - kUploadPictureSize) / 2;
  const int bottom = tile.top + ImageHeight();
  return x >= left && x <= left + kUploadPictureSize && y >= bottom - 74 && y <= bottom + 2;
}

std::pair<int, int> CIconGridLayout::VisibleRange(int clientHeight, int sy, int itemCount) const {
  if (rowPitch_ <= 0) return {0, -1};
  const int first = sy > kMargin ? (sy - kMargin) / rowPitch_ * columns_ : 0;
  // Gives the first index of the row after the one at the bottom edge, cut to the last item:
  // bottom row 2 of 4 columns gives 12, which becomes 9 for 10 items. With no items the range ends
  // at -1 and is empty.
  const int last = ((clientHeight - kMargin + sy) / rowPitch_ + 1) * columns_;
  return {first, std::min(last, itemCount - 1)};
}

int CIconGridLayout::OffsetOfIndex(int index) const {
  return (index > 1 ? index - 1 : index) * rowPitch_ / columns_ + kMargin;
}

int CIconGridLayout::ColumnAt(int x, int slotCount) const {
  const int limit = std::min(columns_, slotCount);
  for (int column = 0; column < limit; ++column) {
    const RECT tile = SlotRect(column);
    // The inset is a third of the gap, so about the middle third between two tiles belongs to no
    // column.
    if (x >= tile.left - frameInsetX_ && x < tile.right + frameInsetX_) return column;
  }
  return -1;
}

int CIconGridLayout::RowAt(int y) const {
  // Points above the first frame are refused here, since integer division would round a small
  // negative offset to row 0.
  if (rowPitch_ <= 0 || y < kMargin - frameInsetY_) return -1;
  return (y - kMargin + frameInsetY_) / rowPitch_;
}

int CIconGridLayout::HitTest(int x, int y, int itemCount, bool uploadSlot) const {
  // The upload slot counts as one more slot after the items and so has index itemCount.
  const int column = ColumnAt(x, itemCount + (uploadSlot ? 1 : 0));
  const int row = RowAt(y);
  if (column < 0 || row < 0) return -1;
  const int index = row * columns_ + column;
  const RECT tile = SlotRect(index);
  // Column and row alone would accept the space between rows, so the point must also lie in the
  // tile's own hit rectangle.
  if (index < itemCount) return plat::ui::PtInRect(HitRect(tile), {x, y}) ? index : -1;
  if (index == itemCount && uploadSlot) return InUploadHitArea(tile, x, y) ? index : -1;
  return -1;
}
