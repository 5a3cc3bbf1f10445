#include "mfcctrl/Skin/SkinRoutines.h"

#include "plat/skin/SkinKit.h"

using namespace plat::skin;

namespace {

// The handle's interface with its element selected; nullptr for a null handle.
IDUIControlBase* Selected(CtrlBase* control) {
  if (control == nullptr || control->ctrl == nullptr) return nullptr;
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

IUIFormObj* AttachDuiForm(const std::wstring& formName, plat::HWND window, Skin* skin) {
  return skin != nullptr ? skin->AttachForm(formName, window) : nullptr;
}

ISkinObjResBase* CallDuiCtrlByName(int kind, const std::wstring& name, Skin* skin) {
  return skin != nullptr ? skin->GetResource(kind, name) : nullptr;
}

CtrlBase* GetDuiChildCtrl(const std::wstring& name, bool recursive, ISkinObjResBase* form) {
  if (form == nullptr) return nullptr;
  return _GetCtrlBase(form->FindControl(DUI_RES_CONTROL, name, recursive ? DUI_FIND_DEEP : 0));
}

CtrlBase* GetDuiCtrlHandle(CtrlBase* control) {
  IDUIControlBase* ctrl = Selected(control);
  return ctrl != nullptr ? ctrl->ParentHandle() : nullptr;
}

DuiRect GetDuiCtrlObject(CtrlBase* control) {
  IDUIControlBase* ctrl = Selected(control);
  return ctrl != nullptr ? ctrl->GetRect() : DuiRect{};
}

void SetDuiCtrlRect(CtrlBase* control, const DuiRect& rect) {
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->SetRect(rect);
}

int GetDuiRectLeft(const DuiRect& rect) { return rect.left; }

int GetDuiRectWidth(const DuiRect& rect) { return rect.Width(); }

bool IsDuiCtrlVisible(CtrlBase* control) {
  IDUIControlBase* ctrl = Selected(control);
  return ctrl != nullptr && ctrl->IsVisible() != DUI_FALSE;
}

void HideDuiCtrl(CtrlBase* control) {
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->RefreshPlacement(0);
}

void SetDuiCtrlText(const std::wstring& text, bool redraw, CtrlBase* control) {
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->SetText(text, ToDuiBool(redraw));
}

void DisableDuiCtrl(CtrlBase* control) {
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->SetupEdit(0);
}
