/*
 * Draws clickable elements from back to front, with the text placed in the rectangle that the
 * picture step returns and the border last, so that neither picture nor text covers it.
 */
#include "ButtonControl.h"

#include "Painting.h"

namespace plat::skin {

std::unique_ptr<Control> ButtonControl::CloneSelf() const {
  return std::unique_ptr<Control>(new ButtonControl(*this));
}

void ButtonControl::Paint(QPainter& painter) const {
  const ControlProps& p = Props();
  PaintBackground(painter, Rect(), p.style);
  const QRect textRect = PaintPicture(painter, Rect(), p.images.Pick(State(), false), p.style);
  PaintText(painter, textRect, p.text, p.style, State(), Kind() == ControlKind::Link && Hot());
  PaintBorder(painter, Rect(), p.style);
}

}  // namespace plat::skin
