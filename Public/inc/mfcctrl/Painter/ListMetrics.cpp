/*
 * Derives row and header sizes from one line height and computes row positions from them; a line
 * height of 16 gives rows of 23, a header of 25 and a tail of 4.
 */
#include "mfcctrl/Painter/ListMetrics.h"

#include <algorithm>

ListMetrics ListMetrics::ForLineHeight(int lineHeight) {
  ListMetrics m;
  m.lineHeight = lineHeight;
  // A font without height must not leave rows of no height to divide by.
  m.rowHeight = std::max(1, static_cast<int>(lineHeight * 1.45));
  m.headerHeight = static_cast<int>(lineHeight * 1.6);
  m.halfLine = lineHeight / 2;
  m.dividerTolerance = m.headerHeight / 4;
  m.tailHeight = m.rowHeight / 5;
  return m;
}

plat::ui::RECT ListMetrics::Row(int index, int firstWidth) const {
  const int top = headerHeight + index * rowHeight;
  return {kLeftMargin, top, kLeftMargin + firstWidth, top + rowHeight};
}

int ListMetrics::ContentHeight(int count) const { return headerHeight + count * rowHeight + tailHeight; }

// With those sizes, a client 200 high scrolled to 50 shows rows 2 to 10, if count allows.
void ListMetrics::VisibleRows(int count, int clientHeight, int sy, int* first, int* last) const {
  *first = sy / rowHeight;
  *last = std::min((clientHeight - headerHeight) / rowHeight + sy / rowHeight + 1, count - 1);
}
