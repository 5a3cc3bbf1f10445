/*
 * Paints a bar in layers: track, filled part, text, border. SetValue and SetBar only store what
 * the next Paint reads.
 */
#include "ProgressControl.h"

#include <QPainter>
#include <algorithm>

#include "Painting.h"

namespace plat::skin {

std::unique_ptr<Control> ProgressControl::CloneSelf() const {
  return std::unique_ptr<Control>(new ProgressControl(*this));
}

void ProgressControl::SetValue(int percent) { value_ = std::clamp(percent, 0, 100); }

void ProgressControl::SetBar(const QColor& color, const QImage& image) {
  barColor_ = color;
  barImage_ = image;
}

void ProgressControl::Paint(QPainter& painter) const {
  const Style& style = Props().style;
  PaintBackground(painter, Rect(), style);
  PaintPicture(painter, Rect(), Props().images.Pick(State(), false), style);
  QRect filled = Rect();
  // Integer division rounds down: 33 percent of 200 is 66, while 1 percent of 50 is 0 and draws no
  // bar.
  filled.setWidth(Rect().width() * value_ / 100);
  // A bar picture wins over the bar colour, which is used only when the picture is null.
  if (!filled.isEmpty() && !barImage_.isNull()) PaintNineGrid(painter, filled, barImage_, style.margins);
  if (!filled.isEmpty() && barImage_.isNull() && barColor_.isValid()) painter.fillRect(filled, barColor_);
  PaintText(painter, Rect(), Props().text, style, State(), false);
  PaintBorder(painter, Rect(), style);
}

}  // namespace plat::skin
