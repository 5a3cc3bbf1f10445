/*
 * Default behaviour for the control family: it stores values and the hot flag, and drawing does
 * nothing until a class overrides it.
 */
#include "mfcctrl/UIBase.h"

namespace DUI2014 {

int UIBase::SetInfo(int first, int second, const std::wstring& text) {
  first_ = first;
  second_ = second;
  info_ = text;
  return 1;
}

void UIBase::Draw(plat::ui::DC&) {}

int UIBase::OnSetCursor() {
  if (cursor_) plat::ui::SetCursor(cursor_);
  return 0;
}

int UIBase::OnMouseHover() {
  hot_ = 1;
  return 0;
}

int UIBase::OnMouseLeave() {
  hot_ = 0;
  return 0;
}

}  // namespace DUI2014
