/*
 * Draws the parts of a control from its Style: background, picture, text and border. The functions
 * keep no state of their own, so the caller's order decides what covers what. PaintPicture hands
 * back the area free for text, which TextArea works out without painting. TextHeightIn and
 * PaintText share LaidOutText and the same flags, so that measuring and drawing break the text
 * alike.
 */
#include "Painting.h"

#include <QFontMetrics>
#include <QPainter>

#include <limits>

namespace plat::skin {
namespace {

// The disabled and hover colours are optional: an invalid one falls through to the plain colour.
// Pressed shares the hover colour.
QColor TextColor(const Style& style, DuiState state) {
  if (state == DuiState::Disabled && style.disabledColor.isValid()) return style.disabledColor;
  if ((state == DuiState::Hot || state == DuiState::Pressed) && style.hoverColor.isValid()) return style.hoverColor;
  return style.color;
}

QString LaidOutText(const QString& text, const QRect& rect, const Style& style, const QFont& font) {
  // Wrapped text is not cut, whatever ellipsis says; only a single line is shortened to the width.
  if (style.wrap || !style.ellipsis) return text;
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
}

// Pieces of the nine-grid along one axis: [start, end) in the source and the target.
struct Span {
  int source0, source1, target0, target1;
};

// The outer pieces keep their size and the middle takes the rest: size 30 with near and far 10
// onto 0..100 maps 0..10 to 0..10, 10..20 to 10..90 and 20..30 to 90..100. When the target is
// shorter than near + far, the middle length is negative and PaintNineGrid skips that piece.
void GridSpans(int size, int target0, int target1, int near, int far, Span out[3]) {
  out[0] = {0, near, target0, target0 + near};
  out[1] = {near, size - far, target0 + near, target1 - far};
  out[2] = {size - far, size, target1 - far, target1};
}

}  // namespace

void PaintBackground(QPainter& painter, const QRect& rect, const Style& style) {
  if (style.background.isValid()) painter.fillRect(rect, style.background);
}

void PaintBorder(QPainter& painter, const QRect& rect, const Style& style) {
  if (!style.border.isValid() || rect.isEmpty()) return;
  painter.save();
  painter.setPen(style.border);
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline from drawRect covers one pixel more than the given width and height, so a
  // 100x20 rect is passed as 99x19 to keep the line inside.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

void PaintNineGrid(QPainter& painter, const QRect& rect, const QImage& image, const QMargins& m) {
  Span columns[3];
  Span rows[3];
  GridSpans(image.width(), rect.left(), rect.left() + rect.width(), m.left(), m.right(), columns);
  GridSpans(image.height(), rect.top(), rect.top() + rect.height(), m.top(), m.bottom(), rows);
  for (const Span& r : rows) {
    for (const Span& c : columns) {
      const QRect source(c.source0, r.source0, c.source1 - c.source0, r.source1 - r.source0);
      const QRect target(c.target0, r.target0, c.target1 - c.target0, r.target1 - r.target0);
      if (source.isEmpty() || target.isEmpty()) continue;
      painter.drawImage(target, image, source);
    }
  }
}

QRect TextArea(const QRect& rect, const QImage& image, const Style& style) {
  if (image.isNull() || style.fit != ImageFit::Left) return rect;
  // With a picture 16 wide in a rect 100 wide, the text starts 22 in and has 78 left.
  return rect.adjusted(image.width() + kTextGap, 0, 0, 0);
}

int TextHeightIn(const QRect& area, const std::wstring& text, const Style& style) {
  if (text.empty() || area.width() <= 0) return 0;
  const int flags = style.align | (style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
  // The height is practically unbounded so that it doesn't limit the wrapped lines; half the
  // maximum leaves headroom for sums on it.
  const QRect room(0, 0, area.width(), std::numeric_limits<int>::max() / 2);
  return QFontMetrics(style.font).boundingRect(room, flags, LaidOutText(QString::fromStdWString(text), area, style,
                                                                         style.font)).height();
}

QRect PaintPicture(QPainter& painter, const QRect& rect, const QImage& image, const Style& style) {
  if (image.isNull()) return rect;
  if (style.fit == ImageFit::Stretch) {
    PaintNineGrid(painter, rect, image, style.margins);
    return rect;
  }
  QRect placed(QPoint(0, 0), image.size());
  placed.moveCenter(rect.center());
  if (style.fit == ImageFit::Center) {
    painter.drawImage(placed.topLeft(), image);
    return rect;
  }
  // Only the horizontal position changes; the vertical centring from moveCenter stays.
  placed.moveLeft(rect.left());
  painter.drawImage(placed.topLeft(), image);
  return TextArea(rect, image, style);
}

void PaintText(QPainter& painter, const QRect& rect, const std::wstring& text, const Style& style, DuiState state,
               bool underline) {
  if (text.empty() || rect.isEmpty()) return;
  QFont font = style.font;
  font.setUnderline(underline);
  painter.save();
  painter.setFont(font);
  painter.setPen(TextColor(style, state));
  const int flags = style.align | (style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
  painter.drawText(rect, flags, LaidOutText(QString::fromStdWString(text), rect, style, font));
  painter.restore();
}

}  // namespace plat::skin
