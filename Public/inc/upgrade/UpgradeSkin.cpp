/*
 * Wraps the skin kit's controls in small functions that tolerate missing ones. A handle pairs a
 * control object with an element id, so access goes through Select, which makes that element
 * current before the object is read or changed. For a missing control setters do nothing and
 * readers return an empty, false or zero value.
 */
#include "upgrade/UpgradeSkin.h"

using namespace plat::skin;

namespace {

IDUIControlBase* Select(CtrlBase* control) {
  if (control == nullptr || control->ctrl == nullptr) return nullptr;
  // The caller's next call on ctrl is meant for this element; without the selection it could reach
  // one selected earlier.
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

namespace upgradeskin {

CtrlBase* Find(IUIFormObj* form, const wchar_t* name) {
  return form == nullptr ? nullptr : _GetCtrlBase(form->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP));
}

void SetText(CtrlBase* control, const std::wstring& text) {
  if (IDUIControlBase* ctrl = Select(control)) ctrl->SetText(text, DUI_TRUE);
}

std::wstring Text(CtrlBase* control) {
  IDUIControlBase* ctrl = Select(control);
  return ctrl == nullptr ? std::wstring() : ctrl->GetText();
}

void SetVisible(CtrlBase* control, bool visible) {
  if (IDUIControlBase* ctrl = Select(control)) ctrl->SetVisible(ToDuiBool(visible));
}

bool IsVisible(CtrlBase* control) {
  IDUIControlBase* ctrl = Select(control);
  return ctrl != nullptr && ctrl->IsVisible() != DUI_FALSE;
}

bool IsChecked(CtrlBase* control) {
  IDUIControlBase* ctrl = Select(control);
  return ctrl != nullptr && ctrl->GetCheck() != DUI_FALSE;
}

DuiRect Rect(CtrlBase* control) {
  IDUIControlBase* ctrl = Select(control);
  return ctrl == nullptr ? DuiRect{} : ctrl->GetRect();
}

void SetRect(CtrlBase* control, const DuiRect& rect) {
  if (IDUIControlBase* ctrl = Select(control)) ctrl->SetRect(rect);
}

void Move(CtrlBase* control, int dx, int dy) {
  if (control == nullptr) return;
  // Both edges of each axis shift together, so the size is kept: left 10 and right 30 with dx 5
  // become 15 and 35.
  DuiRect rect = Rect(control);
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  SetRect(control, rect);
}

void SetPicture(CtrlBase* control, Skin* skin, const std::wstring& image) {
  IDUIControlBase* ctrl = Select(control);
  if (ctrl != nullptr && skin != nullptr) ctrl->SetPicture(skin->GetResource(DUI_RES_IMAGE, image));
}

void SetProgress(CtrlBase* control, int percent) {
  if (IDUIControlBase* ctrl = Select(control)) ctrl->SetProgress(percent);
}

}  // namespace upgradeskin
