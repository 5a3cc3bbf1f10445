/*
 * Wraps the skin kit's calls so that a null skin, form or handle turns into an empty result or no
 * action. A control handle is a pair of interface and element id, and the interface works on
 * whichever element was selected last. The control routines therefore go through one helper that
 * selects the element just before the call. They keep no state of their own.
 */
#include "mfcctrl/Skin/SkinRoutines.h"

#include "plat/skin/SkinKit.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Font.h"

using namespace plat::skin;

namespace {

// The handle's interface with its element selected; nullptr for a null handle.
IDUIControlBase* Selected(CtrlBase* control) {
  // Both the handle and its interface are tested, so callers need only check the result.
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
  // A null handle looks the same as an element with an empty rectangle; test the handle where the
  // difference matters.
  return ctrl != nullptr ? ctrl->GetRect() : DuiRect{};
}

DuiRect GetDuiCtrlLayout(CtrlBase* control) {
  IDUIControlBase* ctrl = Selected(control);
  return ctrl != nullptr ? ctrl->GetLayout() : DuiRect{};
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
  // The visible flag is not passed here; SetDuiCtrlVisible is the routine that sets it.
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->RefreshPlacement(0);
}

void SetDuiCtrlVisible(CtrlBase* control, bool visible) {
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->SetVisible(ToDuiBool(visible));
}

void MoveDuiCtrl(CtrlBase* control, int dx, int dy) {
  if (control == nullptr) return;
  DuiRect rect = GetDuiCtrlObject(control);
  // Opposite edges move by the same amount, so the size stays: left 10 and right 50 with dx 5
  // become 15 and 55.
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  SetDuiCtrlRect(control, rect);
}

bool IsDuiCtrlChecked(CtrlBase* control) {
  IDUIControlBase* ctrl = Selected(control);
  return ctrl != nullptr && ctrl->GetCheck() != DUI_FALSE;
}

int GetDuiTextWidth(const std::wstring& text) {
  // Nothing is drawn, so one pixel is enough; the font has to be selected before measuring, as the
  // extent depends on it. CAddrSegmentRow uses this as its default measure.
  plat::ui::BufferDC dc(1, 1);
  dc.SelectFont(plat::ui::Font(L"微软雅黑", -12));
  return dc.GetTextExtent(text).cx;
}

void SetDuiCtrlText(const std::wstring& text, bool redraw, CtrlBase* control) {
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->SetText(text, ToDuiBool(redraw));
}

std::wstring GetDuiCtrlText(CtrlBase* control) {
  IDUIControlBase* ctrl = Selected(control);
  return ctrl != nullptr ? ctrl->GetText() : std::wstring();
}

void SetDuiCtrlPicture(CtrlBase* control, Skin* skin, const std::wstring& image) {
  IDUIControlBase* ctrl = Selected(control);
  if (ctrl != nullptr && skin != nullptr) ctrl->SetPicture(skin->GetResource(DUI_RES_IMAGE, image));
}

void SetDuiCtrlStatePictures(CtrlBase* control, Skin* skin, const DuiStatePictures& pictures) {
  // With the handle checked here, the later uses of Selected need no null test of their own.
  if (skin == nullptr || Selected(control) == nullptr) return;
  const std::pair<DuiState, const wchar_t*> states[] = {{DuiState::Normal, pictures.normal},
                                                       {DuiState::Pressed, pictures.pressed},
                                                       {DuiState::Hot, pictures.hot},
                                                       {DuiState::Disabled, pictures.disabled}};
  for (const auto& [state, name] : states) {
    ISkinObjResBase* image = name != nullptr ? skin->GetResource(DUI_RES_IMAGE, name) : nullptr;
    // DUI_FALSE addresses the unchecked looks, so pictures set for the checked state stay. The
    // element is selected anew for each picture, after the skin lookup.
    if (image != nullptr) Selected(control)->SetStateImage(state, image, DUI_FALSE);
  }
  // One redraw after the loop covers all the states, and it happens even when no picture was
  // found.
  Selected(control)->Redraw();
}

void SetDuiCtrlProgress(CtrlBase* control, int percent) {
  // The value is passed on unclamped, so the caller keeps it in range.
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->SetProgress(percent);
}

void DisableDuiCtrl(CtrlBase* control) {
  // This does not touch the enabled state, which FormControls::Enable sets through SetEnabled.
  if (IDUIControlBase* ctrl = Selected(control)) ctrl->SetupEdit(0);
}
