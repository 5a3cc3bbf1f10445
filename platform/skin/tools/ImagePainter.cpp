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
#include <utility>
#include <vector>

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

// key=a,b,... with count numbers, each at least 0; false with a reason when it is not.
bool NumbersOption(const ImageRow& row, const std::string& key, int count, std::vector<double>* values,
                   std::string* error) {
  values->clear();
  auto it = row.options.find(key);
  if (it == row.options.end()) return true;
  std::istringstream in(it->second);
  double v = 0;
  char comma = ',';
  while (comma == ',' && in >> v && v >= 0) {
    values->push_back(v);
    if (!(in >> comma)) break;
  }
  if (static_cast<int>(values->size()) == count && in.eof()) return true;
  *error = "option " + key + "='" + it->second + "' is not " + std::to_string(count) + " numbers";
  return false;
}

// A callout's rectangles and point: the bubble, the place it shows (ring) and its tip.
struct Callout {
  QRectF box;
  QRectF ring;  // empty without the option
  QPointF tip;
};

bool CalloutOptions(const ImageRow& row, Callout* callout, std::string* error) {
  std::vector<double> box, ring, tip;
  if (!NumbersOption(row, "box", 4, &box, error) || !NumbersOption(row, "ring", 4, &ring, error) ||
      !NumbersOption(row, "tip", 2, &tip, error)) {
    return false;
  }
  if (box.empty() || tip.empty()) {
    *error = "a callout needs the options box and tip";
    return false;
  }
  callout->box = QRectF(QPointF(box[0], box[1]), QPointF(box[2], box[3]));
  if (!ring.empty()) callout->ring = QRectF(QPointF(ring[0], ring[1]), QPointF(ring[2], ring[3]));
  callout->tip = QPointF(tip[0], tip[1]);
  return true;
}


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

// A speech bubble for a guide (box) whose pointer leans from its top edge up to tip, its
// base w wide and w left of tip (w a seventh of the bubble's width); with ring, the place it
// shows is framed by a dashed line around a small window, where the glyph stands.
bool ShapeCallout(QImage& image, const ImageRow& row, std::string* error) {
  Callout c;
  double radius = 0;
  if (!CalloutOptions(row, &c, error) || !NumberOption(row, "radius", 4, &radius, error)) return false;
  QPainter p(&image);
  FillAndStroke(p, row, [&](const QRectF&) {
    const double w = c.box.width() / 7;
    const double baseRight = std::clamp(c.tip.x() - w, c.box.left() + radius + w, c.box.right() - radius);
    QPainterPath bubble;
    bubble.addRoundedRect(c.box, radius, radius);
    QPainterPath pointer;
    pointer.addPolygon(QPolygonF({QPointF(baseRight - w, c.box.top() + 1), c.tip, QPointF(baseRight, c.box.top() + 1)}));
    pointer.closeSubpath();
    p.drawPath(bubble.united(pointer).simplified());
    if (c.ring.isEmpty()) return;
    const QPen frame = p.pen();
    QPen dashed = frame;
    dashed.setStyle(Qt::DashLine);
    dashed.setWidthF(2);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(c.ring, radius, radius);
    p.setPen(frame);
    p.setBrush(row.fill.isValid() ? QBrush(row.fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(c.ring.adjusted(8, 8, -8, -8), radius, radius);
  });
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

// A magnifying glass: a lens at the top left, its handle down to the bottom right.
void GlyphSearch(QPainter& p, const QRectF& b) {
  const double r = b.width() * 0.34;
  const QPointF lens(b.left() + r + b.width() * 0.04, b.top() + r + b.height() * 0.04);
  p.drawEllipse(lens, r, r);
  const double d = r / std::sqrt(2.0);
  QPen handle = p.pen();
  handle.setWidthF(handle.widthF() * 1.4);
  p.save();
  p.setPen(handle);
  p.drawLine(QPointF(lens.x() + d, lens.y() + d), b.bottomRight());
  p.restore();
}

// An arrow going round clockwise, open at the top, its head at the gap pointing on.
void GlyphRefresh(QPainter& p, const QRectF& b) {
  const QRectF ring = b.adjusted(b.width() * 0.08, b.height() * 0.08, -b.width() * 0.08, -b.height() * 0.08);
  constexpr double kStart = 60;   // degrees, counter-clockwise from three o'clock
  constexpr double kSpan = -290;  // clockwise round to just before the start
  QPainterPath arc;
  arc.arcMoveTo(ring, kStart);
  arc.arcTo(ring, kStart, kSpan);
  p.drawPath(arc);
  // The head at the arc's end, pointing along the clockwise tangent.
  const double end = (kStart + kSpan) * M_PI / 180;
  const double rx = ring.width() / 2;
  const double ry = ring.height() / 2;
  const QPointF tip(ring.center().x() + rx * std::cos(end), ring.center().y() - ry * std::sin(end));
  const QPointF along(std::sin(end), std::cos(end));  // clockwise on the screen
  const QPointF out(std::cos(end), -std::sin(end));   // away from the centre
  const double head = b.width() * 0.28;
  p.setBrush(p.pen().color());
  p.drawPolygon(QPolygonF({tip + along * head * 0.6, tip - along * head * 0.4 + out * head * 0.55,
                           tip - along * head * 0.4 - out * head * 0.55}));
}

// A cog: eight square teeth round a wheel with a hole.
void GlyphGear(QPainter& p, const QRectF& b) {
  constexpr int kTeeth = 8;
  const QPointF c = b.center();
  const double outer = b.width() * 0.5;
  const double inner = b.width() * 0.36;
  QPolygonF rim;
  for (int i = 0; i < kTeeth; ++i) {
    const double a = i * 2 * M_PI / kTeeth;
    const double half = M_PI / kTeeth / 2;
    for (const auto& [angle, radius] : {std::pair{a - half * 1.3, inner}, std::pair{a - half * 0.8, outer},
                                        std::pair{a + half * 0.8, outer}, std::pair{a + half * 1.3, inner}}) {
      rim << QPointF(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
    }
  }
  p.drawPolygon(rim);
  p.drawEllipse(c, b.width() * 0.14, b.height() * 0.14);
}

// A mobile phone standing upright: its body, the screen's lower edge and the home button.
void GlyphPhone(QPainter& p, const QRectF& b) {
  QRectF body(0, 0, b.width() * 0.56, b.height());
  body.moveCenter(b.center());
  const double round = body.width() * 0.16;
  p.drawRoundedRect(body, round, round);
  const double screenBottom = body.bottom() - body.height() * 0.17;
  p.drawLine(QPointF(body.left(), screenBottom), QPointF(body.right(), screenBottom));
  p.drawLine(QPointF(body.left(), body.top() + body.height() * 0.12),
             QPointF(body.right(), body.top() + body.height() * 0.12));
  Dot(p, QPointF(body.center().x(), (screenBottom + body.bottom()) / 2));
}

// A person (head and shoulders) at the left, and at the right two short arrows pointing
// opposite ways, one above the other: another account takes the place.
void GlyphSwitchUser(QPainter& p, const QRectF& b) {
  const double w = b.width();
  const double h = b.height();
  p.drawEllipse(QPointF(b.left() + w * 0.28, b.top() + h * 0.24), w * 0.17, h * 0.17);
  QPainterPath shoulders;
  shoulders.moveTo(b.left(), b.bottom());
  shoulders.cubicTo(QPointF(b.left(), b.top() + h * 0.48), QPointF(b.left() + w * 0.56, b.top() + h * 0.48),
                    QPointF(b.left() + w * 0.56, b.bottom()));
  p.drawPath(shoulders);
  const double left = b.left() + w * 0.62;
  const double right = b.right();
  const double head = w * 0.13;
  for (const auto& [y, toRight] : {std::pair{b.top() + h * 0.58, true}, std::pair{b.top() + h * 0.88, false}}) {
    p.drawLine(QPointF(left, y), QPointF(right, y));
    const double tip = toRight ? right : left;
    const double back = toRight ? -head : head;
    p.drawLine(QPointF(tip, y), QPointF(tip + back, y - head));
    p.drawLine(QPointF(tip, y), QPointF(tip + back, y + head));
  }
}

using ShapeFn = bool (*)(QImage&, const ImageRow&, std::string*);

const std::map<std::string, ShapeFn>& Shapes() {
  static const std::map<std::string, ShapeFn> shapes = {
      {"none", ShapeNone},     {"rect", ShapeRect}, {"round", ShapeRound},   {"circle", ShapeCircle},
      {"shadow", ShapeShadow}, {"page", ShapePage}, {"folder", ShapeFolder}, {"scrollbar", ShapeScrollBar},
      {"callout", ShapeCallout}};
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
      {"spinner", GlyphSpinner},  {"search", GlyphSearch},        {"refresh", GlyphRefresh},
      {"gear", GlyphGear},        {"phone", GlyphPhone},          {"switchuser", GlyphSwitchUser}};
  return glyphs;
}

// The glyph's square: scale (0..1, default 0.5) of the shorter side, centred, turned
// clockwise by turn degrees about its centre; the pen weight defaults to an eighth of it,
// at least 1.5 pixels.
bool PaintGlyph(QImage& image, const ImageRow& row, double turn, std::string* error) {
  double scale = 0;
  double weight = 0;
  if (!NumberOption(row, "scale", 0.5, &scale, error)) return false;
  // A callout's glyph stands in the place it shows.
  Callout callout;
  const bool inRing = row.shape == "callout" && CalloutOptions(row, &callout, error) && !callout.ring.isEmpty();
  const QRectF area = inRing ? callout.ring : QRectF(0, 0, row.width, row.height);
  const double side = std::min(area.width(), area.height()) * std::min(scale, 1.0);
  if (!NumberOption(row, "weight", std::max(1.5, side / 8), &weight, error)) return false;
  QRectF box(0, 0, side, side);
  box.moveCenter(inRing ? area.center() : QPointF(row.width / 2.0, CentreY(row)));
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
