#pragma once

#include "plat/ui/Geometry.h"

// The photo grid's geometry: 100 x 100 cells 7 pixels apart inside 10-pixel margins.
struct ScanGrid {
  static constexpr int kMargin = 10;
  static constexpr int kItem = 100;
  static constexpr int kGap = 7;
  static constexpr int kPitch = kItem + kGap;

  int rows = 1;
  int columns = 5;

  // The rows and columns that fit the rectangle: at least 5 columns and 1 row.
  static ScanGrid Calc(const plat::ui::RECT& rect);
  // The content height of count items in columns.
  static int ContentHeight(int count, int columns);
};

// What is painted first at a scroll offset: the index of the first item and the top of its
// row (negative while the row is partly scrolled out).
struct ScanFirstRow {
  int first = 0;
  int top = ScanGrid::kMargin;

  static ScanFirstRow At(int scrollOffset, int columns);
};
