#pragma once

#include "plat/ui/Geometry.h"

// The detail list's sizes, all derived from the height of one text line.
struct ListMetrics {
  static constexpr int kLeftMargin = 10;   // x of every row
  static constexpr int kStateWidth = 175;  // the transfer state column

  int lineHeight = 0;
  int rowHeight = 0;         // trunc(1.45 x line height), at least 1
  int headerHeight = 0;      // trunc(1.6 x line height)
  int halfLine = 0;          // line height / 2
  int dividerTolerance = 0;  // header height / 4
  int tailHeight = 0;        // row height / 5, below the last row

  static ListMetrics ForLineHeight(int lineHeight);

  // Row i in document coordinates: from the left margin over the first column's width.
  plat::ui::RECT Row(int index, int firstWidth) const;
  // Header, rows and tail.
  int ContentHeight(int count) const;
  // The rows a client area h high scrolled to sy shows: [first, last], last capped at
  // count - 1 (first > last when nothing shows).
  void VisibleRows(int count, int clientHeight, int sy, int* first, int* last) const;
};
