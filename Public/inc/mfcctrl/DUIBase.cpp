/*
 * Turns forwarded mouse input into hover and pressed flags, and a press followed by a release
 * inside into a posted click. Hover changes repaint the rectangle; presses and releases only set
 * the flag here.
 */
#include "mfcctrl/DUIBase.h"

#include "mfcctrl/DuiMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

void CDUIBase::OnMouseEnter() {
  hover_ = 1;
  Invalidate();
}

void CDUIBase::OnMouseLeave() {
  hover_ = 0;
  Invalidate();
}

void CDUIBase::OnMouseMove(int x, int y) {
  if (!Reacts()) return;
  const bool inside = HitTest(x, y);
  if (!hover_ && inside) OnMouseEnter();
  else if (hover_ && !inside) OnMouseLeave();
}

void CDUIBase::OnLButtonDown(int x, int y) {
  if (Reacts() && HitTest(x, y)) pressed_ = 1;
}

void CDUIBase::OnLButtonUp(int x, int y) {
  if (!Reacts()) return;
  // Posted, not sent, so the owner handles the click after this method has returned.
  if (pressed_ && HitTest(x, y)) plat::PostMessage(owner_, UM_DUI_CLICK, static_cast<plat::WPARAM>(id_), 0);
  pressed_ = 0;
}

void CDUIBase::Invalidate() {
  if (owner_) plat::ui::InvalidateRect(owner_, &rect_, plat::FALSE);
}

plat::BOOL CDUIBase::HitTest(int x, int y) const { return plat::ui::PtInRect(rect_, plat::POINT{x, y}); }
