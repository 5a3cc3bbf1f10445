/*
 * Finds skin forms and controls and acts on them. DuiSelect is the common step: a control is an
 * interface plus a number, and the number must be selected before a call on the interface reaches
 * the right element.
 */
#include "SkinKit/DuiHelpers.h"

#include "plat/ui/WindowApi.h"

using namespace plat::skin;

IUIFormObj* DuiGetResObject(Skin* skin, const std::wstring& formName, plat::HWND window) {
  if (skin == nullptr) return nullptr;
  return skin->AttachForm(formName, window);
}

CtrlBase* DuiGetControl(ISkinObjResBase* form, const std::wstring& name, bool nested) {
  if (form == nullptr) return nullptr;
  ISkinObjResBase* found = form->FindControl(DUI_RES_CONTROL, name, nested ? DUI_FIND_DEEP : 0);
  return found != nullptr ? _GetCtrlBase(found) : nullptr;
}

IDUIControlBase* DuiSelect(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

std::wstring DuiGetText(IDUIStatic* ctrl) { return ctrl->GetText(); }

std::wstring DuiGetControlText(CtrlBase* control) { return DuiGetText(DuiSelect(control)); }

void DuiSetControlText(CtrlBase* control, const std::wstring& text) { DuiSelect(control)->SetText(text, DUI_TRUE); }

void FocusSkinControl(CtrlBase* control) { DuiSelect(control)->SetFocus(); }

plat::BOOL RedrawNow(plat::HWND hwnd) {
  if (!plat::ui::InvalidateRect(hwnd, nullptr, plat::TRUE)) return plat::FALSE;
  // Invalidating only marks the area; this call makes the painting happen now.
  return plat::ui::UpdateWindow(hwnd);
}
