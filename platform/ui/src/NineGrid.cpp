#include "plat/ui/NineGrid.h"

#include <algorithm>
#include <array>

namespace plat::ui {

namespace {

// The four edges of one axis: source and destination.
struct Cuts {
  std::array<LONG, 4> src;
  std::array<LONG, 4> dst;
};

// Margins clamped to the picture, shrunk in proportion when the destination is too small.
Cuts Axis(LONG size, int first, int last, LONG from, LONG to) {
  const LONG a = std::clamp<LONG>(first, 0, size);
  const LONG b = std::clamp<LONG>(last, 0, size - a);
  const LONG span = to - from;
  LONG da = a;
  LONG db = b;
  if (a + b > span && a + b > 0) {
    da = span * a / (a + b);
    db = span - da;
  }
  return {{0, a, size - b, size}, {from, from + da, to - db, to}};
}

}  // namespace

void DrawNineGrid(DC& dc, const Image& image, const RECT& dst, const NineGrid& grid) {
  if (image.IsNull() || IsRectEmpty(dst)) return;
  const Cuts x = Axis(static_cast<LONG>(image.GetWidth()), grid.left, grid.right, dst.left, dst.right);
  const Cuts y = Axis(static_cast<LONG>(image.GetHeight()), grid.top, grid.bottom, dst.top, dst.bottom);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !grid.drawCentre) continue;
      const RECT to{x.dst[col], y.dst[row], x.dst[col + 1], y.dst[row + 1]};
      const RECT from{x.src[col], y.src[row], x.src[col + 1], y.src[row + 1]};
      dc.DrawImage(image, to, from);
    }
  }
}

}  // namespace plat::ui
