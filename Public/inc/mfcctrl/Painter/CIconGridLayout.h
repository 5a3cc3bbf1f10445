#pragma once

#include <utility>

#include "plat/ui/Geometry.h"

// Geometry of the icon grid: tiles of a picture above a two-line name, laid out row by
// row from the text line height L and the client width. Slot i is item i; the slot after
// the last item is the upload tile's. All lengths in pixels, document coordinates.
class CIconGridLayout {
 public:
  static constexpr int kBaseTileWidth = 70;
  static constexpr int kBasePictureHeight = 76;
  static constexpr int kMargin = 10;
  static constexpr int kProgressInset = 3;
  static constexpr int kProgressHeight = 6;
  static constexpr int kPictureAreaHeight = 84;
  static constexpr int kNoPictureWidth = 70;
  static constexpr int kNoPictureHeight = 76;
  static constexpr int kUploadPictureSize = 76;

  // Lays out slotCount slots in a client clientWidth wide; false (nothing changed) for a
  // negative width. A width below one tile still gives one column.
  bool Compute(int lineHeight, int clientWidth, int slotCount);

  int LineHeight() const { return lineHeight_; }
  int HalfLine() const { return halfLine_; }
  int QuarterLine() const { return quarterLine_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int RowPitch() const { return rowPitch_; }
  double TileWidth() const { return tileWidth_; }
  double Gap() const { return gap_; }
  int FrameInsetX() const { return frameInsetX_; }
  int FrameInsetY() const { return frameInsetY_; }
  // Height of a tile's picture area; the name follows below it.
  int ImageHeight() const { return kBasePictureHeight + 2 * quarterLine_; }
  plat::ui::SIZE ContentSize() const { return contentSize_; }

  plat::ui::RECT SlotRect(int index) const;
  // Where the hover and selection frames are stretched.
  plat::ui::RECT FrameRect(const plat::ui::RECT& tile) const;
  // A tile widened by the frame insets: what a point or a band must meet.
  plat::ui::RECT HitRect(const plat::ui::RECT& tile) const;
  // A tile extended by the margin above and below: what keyboard focus scrolls into view.
  plat::ui::RECT FocusRect(const plat::ui::RECT& tile) const;

  plat::ui::RECT PictureArea(const plat::ui::RECT& tile) const;
  plat::ui::RECT NameBox(const plat::ui::RECT& tile) const;
  // A picture of the given size centred on the area's width, its bottom 3 below the area's;
  // 70 x 76 when the size is empty.
  static plat::ui::RECT ImageRect(const plat::ui::RECT& area, plat::ui::SIZE picture);
  // The rename box over the name lines.
  plat::ui::RECT EditRect(const plat::ui::RECT& tile) const;
  // Strictly inside the tile's width and strictly between the name's top and two lines below.
  bool IsOnName(const plat::ui::RECT& tile, int x, int y) const;

  // Transfer parts of a tile.
  static plat::ui::RECT DeleteButtonRect(const plat::ui::RECT& tile);
  plat::ui::RECT ProgressRect(const plat::ui::RECT& tile) const;
  // Width of the bar's filled part for a progress in percent (clamped to 0..100).
  static int ProgressFill(const plat::ui::RECT& bar, int progress);
  static plat::ui::POINT StateBadgePos(const plat::ui::RECT& tile);
  static plat::ui::POINT ShareBadgePos(const plat::ui::RECT& tile);
  // A video sign of the given size centred on the picture area, 10 below its middle.
  plat::ui::POINT VideoSignPos(const plat::ui::RECT& tile, plat::ui::SIZE sign) const;

  // The upload tile in a slot: its picture, its label and where a click counts.
  static plat::ui::RECT UploadPictureRect(const plat::ui::RECT& tile);
  plat::ui::RECT UploadLabelRect(const plat::ui::RECT& tile) const;
  bool InUploadHitArea(const plat::ui::RECT& tile, int x, int y) const;

  // First and last index drawn for a client clientHeight high scrolled to sy; last is
  // capped at itemCount - 1.
  std::pair<int, int> VisibleRange(int clientHeight, int sy, int itemCount) const;
  // Vertical document offset that shows the index's row (the one above it from index 2).
  int OffsetOfIndex(int index) const;

  // The item or spare slot at a point: a real item (below itemCount) by its widened tile,
  // the spare slot (itemCount, when uploadSlot) by the upload tile's hit area; -1 for none.
  int HitTest(int x, int y, int itemCount, bool uploadSlot) const;

 private:
  int ColumnAt(int x, int slotCount) const;
  int RowAt(int y) const;

  int lineHeight_ = 0;
  int halfLine_ = 3;
  int quarterLine_ = 4;
  int columns_ = 1;
  int rows_ = 0;
  int rowPitch_ = 0;
  double tileWidth_ = kBaseTileWidth;
  double gap_ = 10.0;
  int frameInsetX_ = 0;
  int frameInsetY_ = 0;
  plat::ui::SIZE contentSize_;
};
