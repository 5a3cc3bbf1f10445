/*
 * Paints cap bars, vertical gradients and a bordered gradient panel. The preset functions size a
 * buffer and then fill it, while DrawGradientBackground expects a buffer that already has its
 * size. All the gradients end in FillVerticalGradient, which does the band arithmetic.
 */
#include "mfcctrl/Draw/GradientDraw.h"

#include <cmath>

#include "plat/msg/Window.h"

using plat::ui::COLORREF;
using plat::ui::RECT;
using plat::ui::RGB;

namespace {

constexpr int kCap = 6;
constexpr int kBands = 255;

plat::BYTE Blend(plat::BYTE from, plat::BYTE to, int band) {
  // The fraction is cut off: 250 to 231 at band 127 is 240.54 and gives 240. As the last band is
  // 254, a rising channel stops just short of its end: 205 to 245 ends at 244.
  return static_cast<plat::BYTE>(std::trunc(from + (to - from) * band / 255.0));
}

bool Preset(plat::HWND window, plat::ui::BufferDC& memory, int width, int height, COLORREF top, COLORREF bottom) {
  // The order matters: painting refuses a buffer without pixels, so the buffer is sized first.
  return CreateMemBitmap(window, width, height, memory) && PaintGradientBitmap(memory, width, height, top, bottom);
}

// A 1-pixel line from one point to the next, each including its start and excluding its
// end; the 45-degree cuts are set pixel by pixel so that they land exactly.
void Outline(plat::ui::DC& dc, std::initializer_list<plat::POINT> points, COLORREF colour) {
  const plat::ui::Pen old = dc.SelectPen(plat::ui::CreatePen(plat::ui::PS_SOLID, 1, colour));
  for (auto from = points.begin(), to = from + 1; to != points.end(); ++from, ++to) {
    // The sign of the step along each axis: -1, 0 or 1.
    const int dx = (to->x > from->x) - (to->x < from->x);
    const int dy = (to->y > from->y) - (to->y < from->y);
    if (dx == 0 || dy == 0) {
      dc.MoveTo(from->x, from->y);
      dc.LineTo(to->x, to->y);
      continue;
    }
    // The loop watches x alone, so a slanted piece must span as many rows as columns. From (0, 2)
    // to (2, 0) it sets (0, 2) and (1, 1).
    for (int x = from->x, y = from->y; x != to->x; x += dx, y += dy) dc.FillSolidRect(RECT{x, y, x + 1, y + 1}, colour);
  }
  dc.SelectPen(old);
}

// Two pixels along each edge from a corner point, towards the inside.
void WhiteCorner(plat::ui::DC& dc, int x, int y, int dx, int dy) {
  const COLORREF white = RGB(255, 255, 255);
  // The two strokes share the corner pixel and set three in all: for (0, 0) also (1, 0) and (0,
  // 1), just those outside the panel's slanted border.
  Outline(dc, {{x, y}, {x + 2 * dx, y}}, white);
  Outline(dc, {{x, y}, {x, y + 2 * dy}}, white);
}

}  // namespace

bool DrawCapBar(const CImage& strip, plat::ui::DC& dc, int x, int y, int width, int stripWidth) {
  if (strip.IsNull()) return false;
  strip.Draw(dc, RECT{x, y, x + kCap, y + kCap}, RECT{0, 0, kCap, kCap});
  // The right cap is found through stripWidth, so that value must be the strip's real width in
  // pixels.
  const RECT rightCap{stripWidth - kCap, 0, stripWidth, kCap};
  if (width > 2 * kCap) {
    strip.Draw(dc, RECT{x + width - kCap, y, x + width, y + kCap}, rightCap);
    strip.Draw(dc, RECT{x + kCap, y, x + width - kCap, y + kCap}, RECT{kCap, 0, stripWidth - kCap, kCap});
  } else {
    // Both caps are drawn whole here, so the bar covers 12 pixels even when width is smaller.
    strip.Draw(dc, RECT{x + kCap, y, x + 2 * kCap, y + kCap}, rightCap);
  }
  return true;
}

void FillVerticalGradient(plat::ui::DC& dc, const RECT& rect, COLORREF top, COLORREF bottom) {
  const float step = static_cast<float>((rect.bottom - rect.top) / 255.0);
  for (int i = 0; i < kBands; ++i) {
    const int from = rect.top + static_cast<int>(static_cast<float>(i) * step);
    // The last band takes the rectangle's bottom directly, as cutting the float product to an
    // integer could leave a row unpainted.
    const int to = i + 1 == kBands ? rect.bottom : rect.top + static_cast<int>(static_cast<float>(i + 1) * step);
    // Below 255 rows many bands are empty. With 100 rows the step is about 0.39, so bands 0 and 1
    // cover nothing and band 2 paints row 0.
    if (to <= from) continue;
    const COLORREF colour = RGB(Blend(plat::ui::GetRValue(top), plat::ui::GetRValue(bottom), i),
                                Blend(plat::ui::GetGValue(top), plat::ui::GetGValue(bottom), i),
                                Blend(plat::ui::GetBValue(top), plat::ui::GetBValue(bottom), i));
    dc.SetBkColor(colour);
    dc.FillSolidRect(RECT{rect.left, from, rect.right, to}, colour);
  }
  dc.SetBkColor(RGB(255, 255, 255));
}

bool CreateMemBitmap(plat::HWND window, int width, int height, plat::ui::BufferDC& memory) {
  // The window only has to exist; neither its size nor its DC is used for the buffer.
  if (!plat::IsWindow(window) || width < 1 || height < 1) return false;
  memory.Resize(width, height);
  return true;
}

bool PaintGradientBitmap(plat::ui::BufferDC& memory, int width, int height, COLORREF top, COLORREF bottom) {
  if (memory.Width() < 1 || memory.Height() < 1) return false;
  FillVerticalGradient(memory, RECT{0, 0, width, height}, top, bottom);
  return true;
}

bool CreateGradientBitmap(plat::HWND window, plat::ui::BufferDC& memory, int width, int height) {
  return Preset(window, memory, width, height, RGB(250, 253, 255), RGB(231, 241, 254));
}

bool CreateBlueGreyGradientBitmap(plat::HWND window, plat::ui::BufferDC& memory, int width, int height) {
  return Preset(window, memory, width, height, RGB(205, 218, 234), RGB(245, 245, 245));
}

bool CreatePaleBlueGradientBitmap(plat::HWND window, plat::ui::BufferDC& memory, int width, int height) {
  return Preset(window, memory, width, height, RGB(230, 240, 250), RGB(239, 243, 249));
}

bool DrawGradientBackground(plat::ui::BufferDC& memory, int w, int h) {
  if (!PaintGradientBitmap(memory, w, h, RGB(244, 250, 255), RGB(213, 232, 254))) return false;
  // Eight corner points run round the panel, and the first is repeated at the end to close the
  // border, since each piece leaves out its end point.
  Outline(memory, {{0, 2}, {0, h - 3}, {2, h - 1}, {w - 3, h - 1}, {w - 1, h - 3}, {w - 1, 2}, {w - 3, 0}, {2, 0}, {0, 2}},
          RGB(125, 162, 205));
  WhiteCorner(memory, 0, 0, 1, 1);
  WhiteCorner(memory, 0, h - 1, 1, -1);
  WhiteCorner(memory, w - 1, h - 1, -1, -1);
  WhiteCorner(memory, w - 1, 0, -1, 1);
  return true;
}
