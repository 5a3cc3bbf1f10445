/*
 * Paints the picture onto a transparent canvas sized to its turned outline; the canvas centre is
 * the pivot.
 */
#include "mfcctrl/Controls/PhotoRotate.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

plat::ui::Image RotatedImage(const plat::ui::Image& picture, int angle) {
  if (picture.IsNull()) return {};
  const int w = static_cast<int>(picture.GetWidth());
  const int h = static_cast<int>(picture.GetHeight());
  // The remainder keeps its sign: -90 stays -90, and 360 - a below makes it 450, the same turn as
  // 90.
  const int a = angle % 360;
  const double radians = a * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // The wider of the two diagonals bounds the turned picture: 200 x 100 at 90 degrees needs 100 x
  // 200.
  const int width = static_cast<int>(std::max(std::abs(w * c + h * s), std::abs(w * c - h * s)));
  const int height = static_cast<int>(std::max(std::abs(w * s + h * c), std::abs(w * s - h * c)));
  if (width < 1 || height < 1) return {};

  QImage turned(width, height, QImage::Format_ARGB32_Premultiplied);
  turned.fill(Qt::transparent);
  // Offsets can be negative: for that example left is -50 and top 50, putting the pivot at (50,
  // 100).
  const int left = (width - w) / 2;
  const int top = (height - h) / 2;
  const double centreX = std::trunc(w * 0.5 + left);
  const double centreY = std::trunc(h * 0.5 + top);
  QPainter painter(&turned);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(centreX, centreY);
  // QPainter turns clockwise for positive angles, so 360 - a gives the counter-clockwise turn.
  painter.rotate(360 - a);
  painter.translate(-centreX, -centreY);
  painter.drawImage(QPoint(left, top), picture.Pixels());
  painter.end();
  return plat::ui::Image::FromBgra(width, height, turned.constBits(), static_cast<int>(turned.bytesPerLine()), true);
}
