/*
 * Changes and draws the checked state of check boxes and radio buttons. A click flips a check box,
 * while a radio button clears its group and then checks itself. Painting uses the picture for the
 * current state or, without one, a drawn box, and that step also decides where the text goes.
 */
#include "CheckControl.h"

#include <QPainter>

#include "Form.h"
#include "Painting.h"

namespace plat::skin {
namespace {

constexpr int kDrawnBox = 13;

}  // namespace

std::unique_ptr<Control> CheckControl::CloneSelf() const { return std::unique_ptr<Control>(new CheckControl(*this)); }

void CheckControl::Click() {
  if (Kind() == ControlKind::Radio) {
    SelectRadio();
  } else {
    Props().checked = !Props().checked;
  }
}

void CheckControl::SelectRadio() {
  const bool named = !Props().group.empty();
  Control* scope = named && OwnerForm() ? &OwnerForm()->Root() : Parent();
  // This clears the button itself too when it lies in the scope, so it must be checked afterwards,
  // not before.
  if (scope) ClearGroup(*scope, named);
  Props().checked = true;
}

void CheckControl::ClearGroup(Control& scope, bool deep) {
  scope.ForEachPart([&](Control& part) {
    if (part.Kind() == ControlKind::Radio && part.Props().group == Props().group) part.Props().checked = false;
    if (deep) ClearGroup(part, deep);
  });
}

void CheckControl::Paint(QPainter& painter) const {
  const ControlProps& p = Props();
  PaintBackground(painter, Rect(), p.style);
  const QImage& box = p.images.Pick(State(), p.checked);
  const QRect textRect = box.isNull() ? PaintDrawnBox(painter) : PaintPicture(painter, Rect(), box, p.style);
  PaintText(painter, textRect, p.text, p.style, State(), false);
  PaintBorder(painter, Rect(), p.style);
}

QRect CheckControl::PaintDrawnBox(QPainter& painter) const {
  QRect box(0, 0, kDrawnBox, kDrawnBox);
  box.moveCenter(Rect().center());
  // Keeps only the vertical centring: in a rectangle 21 high from y 0, the 13-pixel box covers
  // rows 4 to 16.
  box.moveLeft(Rect().left());
  const QColor ink = Props().style.color;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(ink);
  painter.setBrush(Qt::NoBrush);
  const bool radio = Kind() == ControlKind::Radio;
  // Half a pixel inwards puts the one-pixel outline on pixel centres, inside the box.
  const QRectF frame = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
  radio ? painter.drawEllipse(frame) : painter.drawRect(frame);
  if (Props().checked) painter.fillRect(box.adjusted(3, 3, -3, -3), ink);
  painter.restore();
  return Rect().adjusted(kDrawnBox + kTextGap, 0, 0, 0);
}

}  // namespace plat::skin
