/*
 * Finds named elements of a skin form and reads or changes them for the sharing dialogs. Attach
 * must succeed before Find returns anything. Find and InRow give a handle or null, and the static
 * helpers accept either, going through Select to reach the control object. Select itself needs a
 * real handle.
 */
#include "ShareDialogs/ShareForm.h"

#include <cstdint>

#include "plat/ui/WindowApi.h"

using namespace plat::skin;

bool ShareForm::Attach(Skin* skin, const std::wstring& name, plat::HWND window) {
  form_ = skin != nullptr ? skin->AttachForm(name, window) : nullptr;
  return form_ != nullptr;
}

CtrlBase* ShareForm::Find(const wchar_t* name) const {
  if (form_ == nullptr) return nullptr;
  ISkinObjResBase* found = form_->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP);
  return found != nullptr ? _GetCtrlBase(found) : nullptr;
}

CtrlBase* ShareForm::InRow(CtrlBase* list, int row, const wchar_t* name) {
  if (list == nullptr) return nullptr;
  ISkinObjResBase* element = Select(list)->ListRow(row);
  ISkinObjResBase* found = element != nullptr ? element->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP) : nullptr;
  return found != nullptr ? _GetCtrlBase(found) : nullptr;
}

IDUIControlBase* ShareForm::Select(CtrlBase* control) {
  // A handle is a control object plus an element id, and calls on the object apply to the element
  // selected last. Use the returned pointer before selecting another element of the same object.
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

void ShareForm::Show(CtrlBase* control, bool show) {
  if (control != nullptr) Select(control)->SetVisible(show ? DUI_TRUE : DUI_FALSE);
}

bool ShareForm::Visible(CtrlBase* control) { return control != nullptr && Select(control)->IsVisible() != DUI_FALSE; }

std::wstring ShareForm::Text(CtrlBase* control) {
  return control != nullptr ? Select(control)->GetEditText() : std::wstring();
}

void ShareForm::SetText(CtrlBase* control, const std::wstring& text) {
  if (control != nullptr) Select(control)->SetEditText(text);
}

void ShareForm::SetEditTip(CtrlBase* control, const std::wstring& text) {
  if (control != nullptr) Select(control)->SetEditTip(text);
}

void ShareForm::SetEditMenuTexts(CtrlBase* control) {
  if (control == nullptr) return;
  int index = 0;
  // The menu texts go by position, 0 to 3, so their order here decides which entry gets which
  // text.
  for (const wchar_t* text : {L"复制", L"粘贴", L"删除", L"剪切"}) Select(control)->SetEditMenuText(index++, text);
}

DuiRect ShareForm::Rect(CtrlBase* control) { return control != nullptr ? Select(control)->GetRect() : DuiRect{}; }

DuiRect ShareForm::Layout(CtrlBase* control) { return control != nullptr ? Select(control)->GetLayout() : DuiRect{}; }

void ShareForm::SetLayout(CtrlBase* control, const DuiRect& layout) {
  if (control != nullptr) Select(control)->SetLayout(layout);
}

plat::POINT ShareForm::ScreenPoint(const plat::MSG& msg) {
  const auto bits = static_cast<std::uint32_t>(msg.lParam);
  // The low word is x and the high word y, both signed. Without the 16-bit casts, a point left of
  // the window, such as 0xFFFE for -2, would read as 65534.
  plat::POINT point{static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
  plat::ui::ClientToScreen(msg.hwnd, &point);
  return point;
}

bool ShareForm::Contains(plat::HWND window, CtrlBase* control, plat::POINT screen) {
  if (control == nullptr) return false;
  const DuiRect r = Rect(control);
  plat::POINT origin{0, 0};
  plat::ui::ClientToScreen(window, &origin);
  // The element's rectangle is relative to the client area, so the client origin is added. Right
  // and bottom are exclusive: with origin 100, left 10 and right 30, x from 110 to 129 is inside.
  return screen.x >= origin.x + r.left && screen.x < origin.x + r.right && screen.y >= origin.y + r.top &&
         screen.y < origin.y + r.bottom;
}
