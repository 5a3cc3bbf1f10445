/*
 * Passes painting and input to every control, so each can update its own hover or pressed state
 * even when the point lies elsewhere.
 */
#include "mfcctrl/DUIControlList.h"

// The base HitTest looks at the rectangle alone, so hidden or disabled controls can be found too.
CDUIBase* DUIControlList::FirstHit(int x, int y) const {
  for (CDUIBase* control : controls_) {
    if (control->HitTest(x, y)) return control;
  }
  return nullptr;
}

void DUIControlList::Draw(plat::ui::DC& dc) const {
  for (CDUIBase* control : controls_) control->Draw(dc);
}

void DUIControlList::ButtonDown(int x, int y) const {
  for (CDUIBase* control : controls_) control->OnLButtonDown(x, y);
}

void DUIControlList::ButtonUp(int x, int y) const {
  for (CDUIBase* control : controls_) control->OnLButtonUp(x, y);
}

void DUIControlList::MouseMove(int x, int y) const {
  for (CDUIBase* control : controls_) control->OnMouseMove(x, y);
}

void DUIControlList::ReleaseImages() const {
  for (CDUIBase* control : controls_) control->ReleaseImages();
}
