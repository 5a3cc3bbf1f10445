/*
 * Draws fills, lines, text and images into an in-memory premultiplied ARGB image through one
 * QPainter, made at the first drawing call and kept for the next ones. Resize, Clear and Pixels
 * end that painter before they touch or hand out the image. As the painter outlives a call, the
 * Paint methods put back the clipping, opacity and composition mode they change.
 */
#include "plat/ui/BufferDC.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "QtConvert.h"
#include "TextLayout.h"
#include "plat/Utf16Units.h"

namespace plat::ui {

namespace {

QImage MakeImage(int width, int height, Color fill) {
  // Negative sizes count as 0, and a QImage with a zero side is null, which is why the drawing
  // methods test isNull before they ask for a painter.
  QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied);
  image.fill(ToQColor(fill));
  return image;
}

bool AxisAligned(POINT a, POINT b) { return a.x == b.x || a.y == b.y; }

// The pixels a one-pixel line from a to b covers, the end point left out.
QRect ThinLine(POINT a, POINT b) {
  // The start pixel is kept in both directions: from x 5 to x 2 gives QRect(3, y, 3, 1), pixels 3
  // to 5. Equal points give an empty rectangle.
  if (a.y == b.y) return a.x < b.x ? QRect(a.x, a.y, b.x - a.x, 1) : QRect(b.x + 1, a.y, a.x - b.x, 1);
  return a.y < b.y ? QRect(a.x, a.y, 1, b.y - a.y) : QRect(a.x, b.y + 1, 1, a.y - b.y);
}

Qt::PenStyle ToQtStyle(int style) {
  switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    default: return Qt::SolidLine;
  }
}

}  // namespace

BufferDC::BufferDC(int width, int height, Color fill)
    : image_(std::make_unique<QImage>(MakeImage(width, height, fill))) {}

BufferDC::~BufferDC() { EndPainting(); }

int BufferDC::Width() const { return image_->width(); }
int BufferDC::Height() const { return image_->height(); }

void BufferDC::Resize(int width, int height, Color fill) {
  EndPainting();
  // A buffer of the same size is filled where it lies: no fresh memory to fault in.
  if (image_->width() == std::max(width, 0) && image_->height() == std::max(height, 0)) {
    image_->fill(ToQColor(fill));
    return;
  }
  *image_ = MakeImage(width, height, fill);
}

void BufferDC::Clear(Color fill) {
  EndPainting();
  image_->fill(ToQColor(fill));
}

Color BufferDC::GetPixel(int x, int y) const {
  const QImage& pixels = Pixels();
  // pixel() hands back the stored premultiplied value, hence the conversion; a point outside the
  // image reads as transparent black.
  return pixels.valid(x, y) ? FromPremultiplied(pixels.pixel(x, y)) : Color{0, 0, 0, 0};
}

const QImage& BufferDC::Pixels() const {
  EndPainting();
  return *image_;
}

bool BufferDC::SavePng(const std::string& path) const {
  return !Pixels().isNull() && Pixels().save(QString::fromStdString(path), "PNG");
}

QPainter& BufferDC::Painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(image_.get());
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->setRenderHint(QPainter::TextAntialiasing);
  }
  return *painter_;
}

void BufferDC::EndPainting() const {
  painter_.reset();
  // A new QPainter starts with the default font, so the remembered one must go too, or PaintText
  // would skip setFont.
  painterFont_.reset();
}

void BufferDC::PaintFill(const RECT& rect, Color color) {
  if (!image_->isNull()) Painter().fillRect(ToQRect(rect), ToQColor(color));
}

void BufferDC::PaintFrame(const RECT& rect, Color color) {
  const LONG w = plat::ui::Width(rect);
  const LONG h = plat::ui::Height(rect);
  PaintFill({rect.left, rect.top, rect.right, rect.top + 1}, color);
  if (h > 1) PaintFill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  if (h > 2) PaintFill({rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, color);
  // The sides leave out the top and bottom rows, and a one-pixel-wide frame gets no right side, so
  // a translucent colour is not blended twice on any pixel.
  if (h > 2 && w > 1) PaintFill({rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, color);
}

void BufferDC::PaintLine(POINT from, POINT to, const Pen& pen) {
  if (image_->isNull()) return;
  if (pen.width <= 1 && pen.style == PS_SOLID && AxisAligned(from, to)) {
    Painter().fillRect(ThinLine(from, to), ToQColor(pen.color));
    return;
  }
  QPainter& painter = Painter();
  painter.setPen(QPen(ToQColor(pen.color), std::max(pen.width, 1), ToQtStyle(pen.style), Qt::FlatCap));
  // The half pixel puts the ends on pixel centres.
  painter.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
}

void BufferDC::PaintText(const TextOutput& text) {
  if (image_->isNull() || (text.flags & DT_CALCRECT) || text.lines.empty()) return;
  QPainter& painter = Painter();
  const TextLayout layout(text.font);
  // The font is set only when it differs from the painter's last one.
  if (painterFont_ != text.font) {
    painter.setFont(text.font.ToQFont());
    painterFont_ = text.font;
  }
  if (!(text.flags & DT_NOCLIP)) painter.setClipRect(ToQRect(text.bounds));
  painter.setPen(ToQColor(text.color));
  for (const auto& line : text.lines) {
    if (text.bkMode == OPAQUE) painter.fillRect(ToQRect(line.rect), ToQColor(text.bkColor));
    const QString q = ToQString(line.text);
    // drawText takes the baseline, so the ascent is added to the line's top.
    painter.drawText(QPoint(line.rect.left, line.rect.top + layout.Ascent()), q);
    if (line.underline < 0) continue;
    const auto at = static_cast<std::size_t>(line.underline);
    // The index into line.text becomes a UTF-16 position in q, since the two can differ after a
    // surrogate pair. For index 2 the underline runs from the width of the first two characters to
    // that of the first three.
    const int x0 = line.rect.left + layout.Width(q.left(static_cast<qsizetype>(Utf16Position(line.text, at))));
    const int x1 = line.rect.left + layout.Width(q.left(static_cast<qsizetype>(Utf16Position(line.text, at + 1))));
    painter.fillRect(QRect(x0, line.rect.top + layout.Ascent() + 1, x1 - x0, 1), ToQColor(text.color));
  }
  painter.setClipping(false);
}

void BufferDC::PaintImage(const Image& image, const RECT& dst, const RECT& src, BYTE alpha) {
  if (image_->isNull()) return;
  QPainter& painter = Painter();
  painter.setOpacity(alpha / 255.0);
  painter.drawImage(ToQRect(dst), image.Pixels(), ToQRect(src));
  painter.setOpacity(1.0);
}

void BufferDC::PaintCopy(const RECT& dst, const BufferDC& src, const RECT& srcRect, bool blend, BYTE alpha) {
  if (image_->isNull() || src.image_->isNull()) return;
  // A copy within one buffer reads the source before the painter writes.
  const QImage source = (&src == this) ? image_->copy(ToQRect(srcRect)) : src.Pixels();
  // The copied part starts at (0, 0), so only the size of srcRect still applies: (10, 10, 30, 20)
  // is read as 20 by 10 from the origin.
  const QRect from = (&src == this) ? QRect(QPoint(0, 0), ToQRect(srcRect).size()) : ToQRect(srcRect);
  QPainter& painter = Painter();
  // Without blend the source replaces the target, its alpha included, and the alpha argument is
  // ignored.
  painter.setCompositionMode(blend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
  painter.setOpacity(blend ? alpha / 255.0 : 1.0);
  painter.drawImage(ToQRect(dst), source, from);
  painter.setOpacity(1.0);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace plat::ui
