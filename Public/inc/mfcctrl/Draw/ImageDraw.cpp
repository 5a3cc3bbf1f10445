/*
 * Places a picture in a rectangle by working out source and destination pieces and handing each to
 * the DC. The fitting function draws one piece, the nine-grid up to nine and the bar three. Pieces
 * are passed on even when their computed size is zero or negative, and the DC is relied on to skip
 * those.
 */
#include "mfcctrl/Draw/ImageDraw.h"

#include <algorithm>

using plat::ui::RECT;

namespace {

// Draws src of the picture into dst, both given as (x, y, width, height); the DC leaves
// out empty ones.
void DrawPart(const plat::ui::Image& image, plat::ui::DC& dc, int x, int y, int w, int h, int sx, int sy, int sw,
              int sh) {
  dc.DrawImage(image, RECT{x, y, x + w, y + h}, RECT{sx, sy, sx + sw, sy + sh});
}

}  // namespace

void DrawImageFitCentered(const RECT& rect, const plat::ui::Image& image, plat::ui::DC& dc) {
  if (image.IsNull()) return;
  const int rw = rect.right - rect.left;
  const int rh = rect.bottom - rect.top;
  const int w = static_cast<int>(image.GetWidth());
  const int h = static_cast<int>(image.GetHeight());
  // This must precede the ratios below, which divide by the rectangle's height.
  if (rw <= 0 || rh <= 0) return;
  if (w < rw && h < rh) {
    dc.DrawImage(image, rect.left + (rw - w) / 2, rect.top + (rh - h) / 2);
    return;
  }
  const float imageRatio = static_cast<float>(w) / static_cast<float>(h);
  // The picture is relatively wider than the rectangle, so the width is the limit. A 200 x 100
  // picture in 70 x 76 has ratio 2 against 0.92: it becomes 70 x 35, placed 20 rows down.
  if (imageRatio >= static_cast<float>(rw) / static_cast<float>(rh)) {
    const int dh = static_cast<int>(static_cast<float>(rw) / imageRatio);
    DrawPart(image, dc, rect.left, rect.top + (rh - dh) / 2, rw, dh, 0, 0, w, h);
  } else {
    // Here the height is the limit: 100 x 200 in 70 x 76 becomes 38 x 76, placed 16 columns in.
    const int dw = static_cast<int>(imageRatio * static_cast<float>(rh));
    DrawPart(image, dc, rect.left + (rw - dw) / 2, rect.top, dw, rh, 0, 0, w, h);
  }
}

void DrawImageNineGrid(const plat::ui::Image& image, plat::ui::DC& dc, const RECT& dst, int l, int t, int r, int b,
                       bool skipCentre) {
  if (image.IsNull()) return;
  const int w = static_cast<int>(image.GetWidth());
  const int h = static_cast<int>(image.GetHeight());
  const int dw = dst.right - dst.left;
  const int dh = dst.bottom - dst.top;
  DrawPart(image, dc, dst.left, dst.top, l, t, 0, 0, l, t);
  DrawPart(image, dc, dst.right - r, dst.top, r, t, w - r, 0, r, t);
  DrawPart(image, dc, dst.left, dst.bottom - b, l, b, 0, h - b, l, b);
  DrawPart(image, dc, dst.right - r, dst.bottom - b, r, b, w - r, h - b, r, b);
  // Edges stretch only between the corners: with insets of 10, a 30-pixel-wide picture and a
  // destination 100 wide, 10 source columns fill 80.
  DrawPart(image, dc, dst.left + l, dst.top, dw - l - r, t, l, 0, w - l - r, t);
  DrawPart(image, dc, dst.left + l, dst.bottom - b, dw - l - r, b, l, h - b, w - l - r, b);
  DrawPart(image, dc, dst.left, dst.top + t, l, dh - t - b, 0, t, l, h - t - b);
  DrawPart(image, dc, dst.right - r, dst.top + t, r, dh - t - b, w - r, t, r, h - t - b);
  if (!skipCentre) DrawPart(image, dc, dst.left + l, dst.top + t, dw - l - r, dh - t - b, l, t, w - l - r, h - t - b);
}

void DrawImageThreePart(const plat::ui::Image& image, plat::ui::DC& dc, const RECT& dst, int leftCap, int rightCap) {
  if (image.IsNull()) return;
  const int w = static_cast<int>(image.GetWidth());
  const int h = static_cast<int>(image.GetHeight());
  const int a = std::clamp(leftCap, 0, w);
  // The left cap takes its columns first: caps of 6 and 6 on a picture 10 wide become 6 and 4,
  // leaving no middle.
  const int b = std::clamp(rightCap, 0, w - a);
  DrawPart(image, dc, dst.left, dst.top, a, h, 0, 0, a, h);
  DrawPart(image, dc, dst.left + a, dst.top, dst.right - dst.left - a - b, h, a, 0, w - a - b, h);
  // Drawn last, so it lies over the left cap where they meet: in a destination 8 wide, caps of 6
  // share columns 2 to 5.
  DrawPart(image, dc, dst.right - b, dst.top, b, h, w - b, 0, b, h);
}
