/*
 * Converts between pixels and grid cells for layout and scrolling.
 */
#include "DevicePhotoView/ScanGrid.h"

#include <algorithm>

ScanGrid ScanGrid::Calc(const plat::ui::RECT& rect) {
  ScanGrid grid;
  // The last column needs no gap after it, hence the added kGap: 575 pixels give 562 / 107 = 5.
  grid.columns = std::max(5, (rect.right - rect.left + kGap - 2 * kMargin) / kPitch);
  grid.rows = std::max(1, (rect.bottom - rect.top + kGap - 2 * kMargin) / kPitch);
  return grid;
}

int ScanGrid::ContentHeight(int count, int columns) {
  const int rows = count / columns + (count % columns != 0 ? 1 : 0);
  return rows * kPitch + 2 * kMargin - kGap;
}

// Below offset 110 the first row stays first, even when only its gap shows. Offset 150 with 5
// columns gives item 5 at top -33.
ScanFirstRow ScanFirstRow::At(int s, int columns) {
  ScanFirstRow row;
  if (s <= 0) return row;
  if (s < ScanGrid::kItem + ScanGrid::kMargin) {
    row.top = ScanGrid::kMargin - s;
    return row;
  }
  const int n = std::max(1, (s - ScanGrid::kMargin) / ScanGrid::kPitch);
  row.first = n * columns;
  row.top = ScanGrid::kMargin + n * ScanGrid::kPitch - s;
  return row;
}
