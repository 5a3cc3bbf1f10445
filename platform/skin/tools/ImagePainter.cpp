#include "ImagePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace skintools {
namespace {

// The height glyphs and labels are centred at: the lower part of a page or a folder, else
// the middle.
double CentreY(const ImageRow& row) {
  const bool body = row.shape == "page" || row.shape == "folder";
  return row.height * (body ? 0.63 : 0.5);
}

// Options ---------------------------------------------------------------------------

bool NumberOption(const ImageRow& row, const std::string& key, double fallback, double* value, std::string* error) {
  auto it = row.options.find(key);
  *value = fallback;
  if (it == row.options.end()) return true;
  const std::string& text = it->second;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (ec == std::errc() && end == text.data() + text.size() && *value >= 0) return true;
  *error = "option " + key + "='" + text + "' is not a number";
  return false;
}

// margins=left,top,right,bottom; the default leaves a quarter of each side.
bool MarginsOption(const ImageRow& row, QMarginsF* margins, std::string* error) {
  auto it = row.options.find("margins");
  if (it == row.options.end()) {
    *margins = QMarginsF(row.width / 4.0, row.height / 4.0, row.width / 4.0, row.height / 4.0);
    return true;
  }
  std::istringstream in(it->second);
  double v[4];
  char comma[3];
  const bool ok = in >> v[0] >> comma[0] >> v[1] >> comma[1] >> v[2] >> comma[2] >> v[3] && in.peek() == EOF;
  if (ok && v[0] + v[2] < row.width && v[1] + v[3] < row.height) {
    *margins = QMarginsF(v[0], v[1], v[2], v[3]);
    return true;
  }
  *error = "option margins='" + it->second + "' is not left,top,right,bottom inside the picture";
  return false;
}

// Shapes ----------------------------------------------------------------------------

void GlyphArrowLeft(QPainter& p, const QRectF& b);
void GlyphArrowRight(QPainter& p, const QRectF& b);
void GlyphArrowUp(QPainter& p, const QRectF& b);
void GlyphArrowDown(QPainter& p, const QRectF& b);

void FillAndStroke(QPainter& p, const ImageRow& row, const std::function<void(const QRectF&)>& draw) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(row.stroke.isValid() ? QPen(row.stroke, 1.0) : QPen(Qt::NoPen));
  p.setBrush(row.fill.isValid() ? QBrush(row.fill) : QBrush(Qt::NoBrush));
  draw(QRectF(0, 0, row.width, row.height).adjusted(0.5, 0.5, -0.5, -0.5));
}

bool ShapeNone(QImage&, const ImageRow&, std::string*) { return true; }

bool ShapeRect(QImage& image, const ImageRow& row, std::string*) {
  QPainter p(&image);
  FillAndStroke(p, row, [&p](const QRectF& r) { p.drawRect(r); });
  return true;
}

bool ShapeRound(QImage& image, const ImageRow& row, std::string* error) {
  double radius = 0;
  if (!NumberOption(row, "radius", 4, &radius, error)) return false;
  QPainter p(&image);
  FillAndStroke(p, row, [&p, radius](const QRectF& r) { p.drawRoundedRect(r, radius, radius); });
  return true;
}

bool ShapeCircle(QImage& image, const ImageRow& row, std::string*) {
  QPainter p(&image);
  FillAndStroke(p, row, [&p](const QRectF& r) { p.drawEllipse(r); });
  return true;
}

// A sheet of paper, upright in the picture, its top-right corner folded over.
bool ShapePage(QImage& image, const ImageRow& row, std::string*) {
  QPainter p(&image);
  FillAndStroke(p, row, [&p](const QRectF& r) {
    QRectF page = r;
    page.setWidth(std::min(r.width(), r.height() * 0.8));
    page.moveCenter(r.center());
    const double fold = page.width() * 0.3;
    const QPointF foldTop(page.right() - fold, page.top());
    const QPointF foldSide(page.right(), page.top() + fold);
    p.drawPolygon(QPolygonF({page.topLeft(), foldTop, foldSide, page.bottomRight(), page.bottomLeft()}));
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawPolygon(QPolygonF({foldTop, QPointF(foldTop.x(), foldSide.y()), foldSide}));
  });
  return true;
}

// A folder lying in the picture: a darker back with its tab, the front panel over it.
bool ShapeFolder(QImage& image, const ImageRow& row, std::string*) {
  QPainter p(&image);
  FillAndStroke(p, row, [&p, &row](const QRectF& r) {
    QRectF body = r;
    body.setHeight(std::min(r.height(), r.width() * 0.82));
    body.moveCenter(r.center());
    const double tab = body.height() * 0.14;
    const double radius = std::max(1.0, body.height() * 0.06);
    const QBrush front = p.brush();
    if (row.fill.isValid()) p.setBrush(row.fill.darker(125));
    QPainterPath back;
    back.setFillRule(Qt::WindingFill);
    back.addRoundedRect(QRectF(body.left(), body.top(), body.width() * 0.45, tab * 2), radius, radius);
    back.addRoundedRect(body.adjusted(0, tab, 0, 0), radius, radius);
    p.drawPath(back.simplified());
    p.setBrush(front);
    p.drawRoundedRect(body.adjusted(0, tab * 2.2, 0, 0), radius, radius);
  });
  return true;
}

// How far c lies outside [low, high], as a share of the margin on that side.
double Outside(double c, double low, double high, double nearMargin, double farMargin) {
  if (c < low) return (low - c) / nearMargin;
  return c > high ? (c - high) / farMargin : 0;
}

// A soft shadow for drawing in nine pieces: the fill colour (its alpha the darkest) fades
// out from the inner rectangle across the margins; the inner rectangle stays clear.
bool ShapeShadow(QImage& image, const ImageRow& row, std::string* error) {
  QMarginsF m;
  if (!MarginsOption(row, &m, error)) return false;
  const QRectF inner = QRectF(0, 0, row.width, row.height).marginsRemoved(m);
  for (int y = 0; y < row.height; ++y) {
    for (int x = 0; x < row.width; ++x) {
      const double dx = Outside(x + 0.5, inner.left(), inner.right(), m.left(), m.right());
      const double dy = Outside(y + 0.5, inner.top(), inner.bottom(), m.top(), m.bottom());
      const double t = std::hypot(dx, dy);
      if (t == 0 || t >= 1) continue;
      QColor c = row.fill;
      c.setAlphaF(row.fill.alphaF() * (1 - t) * (1 - t));
      image.setPixelColor(x, y, c);
    }
  }
  return true;
}

// The drawn scroll bar's cells, square, in three rows (normal, under the mouse, pressed)
// of seven columns: up and down arrows, the vertical thumb, an unused cell, left and right
// arrows, the horizontal thumb. Arrows in the ink, thumbs in the fill, darker row by row.
bool ShapeScrollBar(QImage& image, const ImageRow& row, std::string* error) {
  const int cell = row.height / 3;
  if (cell < 6 || row.height != 3 * cell || row.width != 7 * cell) {
    *error = "a scroll bar is 7 x 3 square cells of at least 6 pixels";
    return false;
  }
  using ArrowFn = void (*)(QPainter&, const QRectF&);
  const ArrowFn arrows[7] = {GlyphArrowUp, GlyphArrowDown, nullptr, nullptr, GlyphArrowLeft, GlyphArrowRight, nullptr};
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int state = 0; state < 3; ++state) {
    const int darker = 100 + 18 * state;
    for (int column = 0; column < 7; ++column) {
      const QRectF box(column * cell, state * cell, cell, cell);
      if (arrows[column] != nullptr) {
        p.setPen(QPen(row.ink.darker(darker), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QRectF glyph(0, 0, cell * 0.45, cell * 0.45);
        glyph.moveCenter(box.center());
        arrows[column](p, glyph);
      } else if (column == 2 || column == 6) {
        const double inset = cell * 0.25;
        const QRectF thumb =
            column == 2 ? box.adjusted(inset, 0.5, -inset, -0.5) : box.adjusted(0.5, inset, -0.5, -inset);
        p.setPen(Qt::NoPen);
        p.setBrush(row.fill.darker(darker));
        p.drawRoundedRect(thumb, cell * 0.25, cell * 0.25);
      }
    }
  }
  return true;
}

// Glyphs ----------------------------------------------------------------------------

using GlyphFn = void (*)(QPainter&, const QRectF&);

void GlyphNone(QPainter&, const QRectF&) {}

void GlyphClose(QPainter& p, const QRectF& b) {
  p.drawLine(b.topLeft(), b.bottomRight());
  p.drawLine(b.topRight(), b.bottomLeft());
}

void GlyphMinimize(QPainter& p, const QRectF& b) {
  p.drawLine(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
}

void GlyphMaximize(QPainter& p, const QRectF& b) { p.drawRect(b); }

void GlyphRestore(QPainter& p, const QRectF& b) {
  const double s = b.width() * 0.75;
  p.drawRect(QRectF(b.left(), b.bottom() - s, s, s));
  p.drawPolyline(QPolygonF({QPointF(b.right() - s, b.bottom() - s), QPointF(b.right() - s, b.top()),
                            QPointF(b.right(), b.top()), QPointF(b.right(), b.top() + s),
                            QPointF(b.left() + s, b.top() + s)}));
}

void GlyphCheck(QPainter& p, const QRectF& b) {
  p.drawPolyline(QPolygonF({QPointF(b.left(), b.center().y()),
                            QPointF(b.left() + b.width() * 0.4, b.bottom() - b.height() * 0.1),
                            QPointF(b.right(), b.top() + b.height() * 0.1)}));
}

void Dot(QPainter& p, const QPointF& at) {
  QPen pen = p.pen();
  pen.setWidthF(pen.widthF() * 1.6);
  p.save();
  p.setPen(pen);
  p.drawPoint(at);
  p.restore();
}

void GlyphExclaim(QPainter& p, const QRectF& b) {
  p.drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.top() + b.height() * 0.6));
  Dot(p, QPointF(b.center().x(), b.bottom()));
}

void GlyphInfo(QPainter& p, const QRectF& b) {
  Dot(p, QPointF(b.center().x(), b.top()));
  p.drawLine(QPointF(b.center().x(), b.top() + b.height() * 0.4), QPointF(b.center().x(), b.bottom()));
}

void GlyphQuestion(QPainter& p, const QRectF& b) {
  const double r = b.width() * 0.3;
  QPainterPath path;
  const QRectF arc(b.center().x() - r, b.top(), 2 * r, 2 * r);
  path.arcMoveTo(arc, 160);
  path.arcTo(arc, 160, -250);
  path.lineTo(b.center().x(), b.top() + b.height() * 0.65);
  p.drawPath(path);
  Dot(p, QPointF(b.center().x(), b.bottom()));
}

void Chevron(QPainter& p, QPointF a, QPointF tip, QPointF c) { p.drawPolyline(QPolygonF({a, tip, c})); }

void GlyphArrowLeft(QPainter& p, const QRectF& b) {
  const double x = b.center().x() - b.width() / 4;
  Chevron(p, {x + b.width() / 2, b.top()}, {x, b.center().y()}, {x + b.width() / 2, b.bottom()});
}

void GlyphArrowRight(QPainter& p, const QRectF& b) {
  const double x = b.center().x() + b.width() / 4;
  Chevron(p, {x - b.width() / 2, b.top()}, {x, b.center().y()}, {x - b.width() / 2, b.bottom()});
}

void GlyphArrowUp(QPainter& p, const QRectF& b) {
  const double y = b.center().y() - b.height() / 4;
  Chevron(p, {b.left(), y + b.height() / 2}, {b.center().x(), y}, {b.right(), y + b.height() / 2});
}

void GlyphArrowDown(QPainter& p, const QRectF& b) {
  const double y = b.center().y() + b.height() / 4;
  Chevron(p, {b.left(), y - b.height() / 2}, {b.center().x(), y}, {b.right(), y - b.height() / 2});
}

void GlyphPlus(QPainter& p, const QRectF& b) {
  GlyphMinimize(p, b);
  p.drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()));
}

void GlyphDot(QPainter& p, const QRectF& b) {
  p.setBrush(p.pen().color());
  p.drawEllipse(b.center(), b.width() / 4, b.height() / 4);
}

void GlyphPlay(QPainter& p, const QRectF& b) {
  p.setBrush(p.pen().color());
  p.drawPolygon(QPolygonF({QPointF(b.left() + b.width() * 0.15, b.top()), QPointF(b.right(), b.center().y()),
                           QPointF(b.left() + b.width() * 0.15, b.bottom())}));
}

void GlyphPause(QPainter& p, const QRectF& b) {
  p.drawLine(QPointF(b.left() + b.width() * 0.25, b.top()), QPointF(b.left() + b.width() * 0.25, b.bottom()));
  p.drawLine(QPointF(b.right() - b.width() * 0.25, b.top()), QPointF(b.right() - b.width() * 0.25, b.bottom()));
}

// A framed landscape: a sun over a mountain.
void GlyphPicture(QPainter& p, const QRectF& b) {
  const QRectF frame = b.adjusted(0, b.height() * 0.12, 0, -b.height() * 0.12);
  p.drawRect(frame);
  p.setBrush(p.pen().color());
  p.drawEllipse(QPointF(frame.left() + frame.width() * 0.7, frame.top() + frame.height() * 0.3), frame.width() * 0.09,
                frame.width() * 0.09);
  p.drawPolygon(QPolygonF({QPointF(frame.left(), frame.bottom()),
                           QPointF(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.4),
                           QPointF(frame.left() + frame.width() * 0.75, frame.bottom())}));
}

// Twelve dots on a circle, the top one in the ink and each one before it (counter-clockwise)
// paler, as a turning wheel that moves clockwise.
void GlyphSpinner(QPainter& p, const QRectF& b) {
  const QColor ink = p.pen().color();
  p.setPen(Qt::NoPen);
  constexpr int kDots = 12;
  for (int i = 0; i < kDots; ++i) {
    const double pale = ((kDots - i) % kDots) / static_cast<double>(kDots) * 0.85;
    QColor dot = ink;
    dot.setRgbF(ink.redF() + (1 - ink.redF()) * pale, ink.greenF() + (1 - ink.greenF()) * pale,
                ink.blueF() + (1 - ink.blueF()) * pale);
    p.setBrush(dot);
    const double angle = i * 2 * M_PI / kDots;
    const QPointF at(b.center().x() + std::sin(angle) * b.width() * 0.4,
                     b.center().y() - std::cos(angle) * b.height() * 0.4);
    p.drawEllipse(at, b.width() * 0.09, b.height() * 0.09);
  }
}

using ShapeFn = bool (*)(QImage&, const ImageRow&, std::string*);

const std::map<std::string, ShapeFn>& Shapes() {
  static const std::map<std::string, ShapeFn> shapes = {
      {"none", ShapeNone},     {"rect", ShapeRect}, {"round", ShapeRound},   {"circle", ShapeCircle},
      {"shadow", ShapeShadow}, {"page", ShapePage}, {"folder", ShapeFolder}, {"scrollbar", ShapeScrollBar}};
  return shapes;
}

const std::map<std::string, GlyphFn>& Glyphs() {
  static const std::map<std::string, GlyphFn> glyphs = {
      {"-", GlyphNone},          {"close", GlyphClose},          {"minimize", GlyphMinimize},
      {"maximize", GlyphMaximize}, {"restore", GlyphRestore},    {"check", GlyphCheck},
      {"exclaim", GlyphExclaim},  {"info", GlyphInfo},            {"question", GlyphQuestion},
      {"arrowleft", GlyphArrowLeft}, {"arrowright", GlyphArrowRight}, {"arrowup", GlyphArrowUp},
      {"arrowdown", GlyphArrowDown}, {"plus", GlyphPlus},         {"dot", GlyphDot},
      {"play", GlyphPlay},        {"pause", GlyphPause},          {"picture", GlyphPicture},
      {"spinner", GlyphSpinner}};
  return glyphs;
}

// The glyph's square: scale (0..1, default 0.5) of the shorter side, centred, turned
// clockwise by turn degrees about its centre; the pen weight defaults to an eighth of it,
// at least 1.5 pixels.
bool PaintGlyph(QImage& image, const ImageRow& row, double turn, std::string* error) {
  double scale = 0;
  double weight = 0;
  if (!NumberOption(row, "scale", 0.5, &scale, error)) return false;
  const double side = std::min(row.width, row.height) * std::min(scale, 1.0);
  if (!NumberOption(row, "weight", std::max(1.5, side / 8), &weight, error)) return false;
  QRectF box(0, 0, side, side);
  box.moveCenter(QPointF(row.width / 2.0, CentreY(row)));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.center());
  p.rotate(turn);
  p.translate(-box.center());
  p.setPen(QPen(row.ink, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  Glyphs().at(row.glyph)(p, box);
  return true;
}

// The label option's text in the ink, bold, centred across the picture at CentreY;
// labelsize is its pixel height, by default a fifth of the picture's, made smaller until
// the text fits in nine tenths of the width.
bool PaintLabel(QImage& image, const ImageRow& row, std::string* error) {
  const auto it = row.options.find("label");
  if (it == row.options.end()) return true;
  double size = 0;
  if (!NumberOption(row, "labelsize", row.height / 5.0, &size, error)) return false;
  const QString text = QString::fromStdString(it->second);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setBold(true);
  font.setPixelSize(std::max(1, static_cast<int>(size)));
  while (font.pixelSize() > 4 && QFontMetricsF(font).horizontalAdvance(text) > row.width * 0.9) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  QRectF box(0, 0, row.width, font.pixelSize() * 1.5);
  box.moveCenter(QPointF(row.width / 2.0, CentreY(row)));
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(row.ink);
  p.drawText(box, Qt::AlignCenter, text);
  return true;
}

bool PaintFrame(const ImageRow& row, double turn, QImage* image, std::string* error) {
  *image = QImage(row.width, row.height, QImage::Format_ARGB32_Premultiplied);
  image->fill(Qt::transparent);
  return Shapes().at(row.shape)(*image, row, error) && PaintGlyph(*image, row, turn, error) &&
         PaintLabel(*image, row, error);
}

}  // namespace

bool IsShape(const std::string& name) { return Shapes().count(name) != 0; }

bool IsGlyph(const std::string& name) { return Glyphs().count(name) != 0; }

bool PaintImage(const ImageRow& row, QImage* image, std::string* error) {
  double turn = 0;
  return NumberOption(row, "turn", 0, &turn, error) && PaintFrame(row, turn, image, error);
}

bool PaintFrames(const ImageRow& row, std::vector<QImage>* frames, int* delayCs, std::string* error) {
  double count = 0;
  double delay = 0;
  if (!NumberOption(row, "frames", 1, &count, error) || !NumberOption(row, "delay", 8, &delay, error)) return false;
  if (count < 1 || count > 360 || count != std::floor(count)) {
    *error = "option frames is a whole number from 1 to 360";
    return false;
  }
  frames->assign(static_cast<std::size_t>(count), QImage());
  for (std::size_t k = 0; k < frames->size(); ++k) {
    if (!PaintFrame(row, 360.0 * static_cast<double>(k) / count, &(*frames)[k], error)) return false;
  }
  *delayCs = static_cast<int>(delay);
  return true;
}

QImage JoinFrames(const std::vector<QImage>& frames) {
  if (frames.size() <= 1) return frames.empty() ? QImage() : frames.front();
  const QSize cell = frames.front().size();
  QImage strip(cell.width() * static_cast<int>(frames.size()), cell.height(), QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  for (std::size_t k = 0; k < frames.size(); ++k) painter.drawImage(cell.width() * static_cast<int>(k), 0, frames[k]);
  return strip;
}

}  // namespace skintools
