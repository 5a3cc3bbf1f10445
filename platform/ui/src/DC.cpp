/*
 * Keeps the drawing state (font, pen, brush, colours, background mode, pen position) and turns the
 * drawing calls into a few Paint calls. Setters return the former value, so that a caller can put
 * it back when done. Text is measured and broken into lines by TextLayout with the selected font,
 * then packed with a snapshot of the state and handed to PaintText. Fills, frames, lines and
 * images with nothing to show are dropped before they reach a painter.
 */
#include "plat/ui/DC.h"

#include "TextLayout.h"
#include "plat/ui/BufferDC.h"

namespace plat::ui {

namespace {

// Text given to TextOut stays on one line, shows "&" as it stands and is not cut at its cell.
constexpr UINT kTextOutFlags = DT_NOCLIP | DT_NOPREFIX | DT_SINGLELINE;

RECT ImageRect(const Image& image) {
  return {0, 0, static_cast<LONG>(image.GetWidth()), static_cast<LONG>(image.GetHeight())};
}

}  // namespace

DC::DC() { Reset(); }
DC::~DC() = default;

void DC::Reset() {
  font_ = Font();
  pen_ = Pen();
  brush_ = Brush();
  textColor_ = RGB(0, 0, 0);
  bkColor_ = RGB(255, 255, 255);
  bkMode_ = OPAQUE;
  penPos_ = POINT{};
}

Font DC::SelectFont(const Font& font) { return std::exchange(font_, font); }
Pen DC::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush DC::SelectBrush(const Brush& brush) { return std::exchange(brush_, brush); }
// Only the three colour bytes are kept: 0xFF123456 is stored, and later returned, as 0x123456.
COLORREF DC::SetTextColor(COLORREF color) { return std::exchange(textColor_, color & 0xFFFFFF); }
COLORREF DC::SetBkColor(COLORREF color) { return std::exchange(bkColor_, color & 0xFFFFFF); }

// An unknown mode changes nothing and answers 0, which is neither of the two modes.
int DC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(bkMode_, mode);
}

void DC::FillRect(const RECT& rect, const Brush& brush) {
  if (!IsRectEmpty(rect)) PaintFill(rect, brush.color);
}

void DC::FillSolidRect(const RECT& rect, COLORREF color) { FillRect(rect, CreateSolidBrush(color)); }

void DC::FrameRect(const RECT& rect, const Brush& brush) {
  if (!IsRectEmpty(rect)) PaintFrame(rect, brush.color);
}

POINT DC::MoveTo(int x, int y) { return std::exchange(penPos_, POINT{x, y}); }

// The position moves on even when nothing is painted, so a chain of lines continues from the right
// point under a null pen.
void DC::LineTo(int x, int y) {
  const POINT to{x, y};
  if (pen_.style != PS_NULL && (to.x != penPos_.x || to.y != penPos_.y)) PaintLine(penPos_, to, pen_);
  penPos_ = to;
}

TextOutput DC::MakeOutput(const std::wstring& text, const RECT& bounds, UINT flags) const {
  TextOutput out;
  out.text = text;
  out.bounds = bounds;
  out.flags = flags;
  out.font = font_;
  out.color = Color::FromRgb(textColor_);
  out.bkMode = bkMode_;
  out.bkColor = Color::FromRgb(bkColor_);
  return out;
}

int DC::DrawText(const std::wstring& text, RECT* rect, UINT flags) {
  if (!rect) return 0;
  const TextLayout layout(font_);
  // The rectangle is replaced before the output is made, so bounds and lines both use the measured
  // size.
  if (flags & DT_CALCRECT) *rect = layout.Measured(text, *rect, flags);
  TextOutput out = MakeOutput(text, *rect, flags);
  out.lines = layout.Lay(text, *rect, flags);
  PaintText(out);
  return TextLayout::Answer(out.lines, *rect, flags, layout.LineHeight());
}

BOOL DC::TextOut(int x, int y, const std::wstring& text) {
  const SIZE extent = GetTextExtent(text);
  const RECT cell{x, y, x + extent.cx, y + extent.cy};
  TextOutput out = MakeOutput(text, cell, kTextOutFlags);
  out.lines.push_back({text, cell, -1});
  PaintText(out);
  return TRUE;
}

SIZE DC::GetTextExtent(const std::wstring& text) const { return TextLayout(font_).Extent(text); }

// Natural size: a 32x32 image at (10, 20) fills {10, 20, 42, 52}.
void DC::DrawImage(const Image& image, int x, int y) {
  DrawImage(image, OffsetRect(ImageRect(image), x, y), ImageRect(image));
}

void DC::DrawImage(const Image& image, const RECT& dst) { DrawImage(image, dst, ImageRect(image)); }

void DC::DrawImage(const Image& image, const RECT& dst, const RECT& src, BYTE alpha) {
  if (image.IsNull() || IsRectEmpty(dst) || IsRectEmpty(src) || alpha == 0) return;
  PaintImage(image, dst, src, alpha);
}

// Both rectangles have the same size, so nothing is scaled. An empty size succeeds without
// painting, while AlphaBlend refuses it.
BOOL DC::BitBlt(int x, int y, int cx, int cy, const BufferDC& src, int sx, int sy, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  if (cx > 0 && cy > 0) PaintCopy({x, y, x + cx, y + cy}, src, {sx, sy, sx + cx, sy + cy}, false, 255);
  return TRUE;
}

BOOL DC::AlphaBlend(int x, int y, int cx, int cy, const BufferDC& src, int sx, int sy, int scx, int scy,
                    BYTE constantAlpha) {
  if (cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return FALSE;
  PaintCopy({x, y, x + cx, y + cy}, src, {sx, sy, sx + scx, sy + scy}, true, constantAlpha);
  return TRUE;
}

}  // namespace plat::ui
