/*
 * Gives access to the controls of one skin form by name, so that callers need neither control
 * pointers nor null checks. Attach must run first to find the form; after that each call looks its
 * control up afresh through Get and reaches its interface through Ctrl. Nothing is cached per
 * control.
 */
#include "MainWindow/MainFrameForm.h"

#include "SkinKit/DuiHelpers.h"

using namespace plat::skin;

namespace {
const wchar_t* const kFormName = L"MainFrameDUI";
}  // namespace

// The skin is kept as well as the form because SetPicture fetches its images from it later.
bool CMainFrameForm::Attach(Skin* skin, plat::HWND window) {
  skin_ = skin;
  form_ = DuiGetResObject(skin, kFormName, window);
  return form_ != nullptr;
}

CtrlBase* CMainFrameForm::Get(const wchar_t* name) const { return DuiGetControl(form_, name, true); }

// Looks the found name up again and compares pointers, so a control of another form that happens
// to carry the same name gives an empty result instead of being taken for this form's.
std::wstring CMainFrameForm::NameOf(CtrlBase* control) const {
  if (control == nullptr || form_ == nullptr) return {};
  ISkinObjResBase* element = Ctrl(control)->Element();
  if (element == nullptr) return {};
  std::wstring name = element->Name();
  return Get(name.c_str()) == control ? name : std::wstring();
}

// Callers test the control for null first, since they use the result without a check.
IDUIControlBase* CMainFrameForm::Ctrl(CtrlBase* control) const { return DuiSelect(control); }

void CMainFrameForm::Show(const wchar_t* name, bool visible) const {
  if (CtrlBase* control = Get(name)) Ctrl(control)->SetVisible(ToDuiBool(visible));
}

// A missing control reads as hidden, which lets the tip's hit test pass over buttons the skin
// lacks.
bool CMainFrameForm::Visible(const wchar_t* name) const {
  CtrlBase* control = Get(name);
  return control != nullptr && Ctrl(control)->IsVisible() != DUI_FALSE;
}

void CMainFrameForm::SetText(const wchar_t* name, const std::wstring& text) const {
  if (CtrlBase* control = Get(name)) DuiSetControlText(control, text);
}

std::wstring CMainFrameForm::Text(const wchar_t* name) const {
  CtrlBase* control = Get(name);
  return control != nullptr ? DuiGetControlText(control) : std::wstring();
}

void CMainFrameForm::SelectRadio(const wchar_t* name) const {
  if (CtrlBase* control = Get(name)) Ctrl(control)->SelectRadio();
}

bool CMainFrameForm::Selected(const wchar_t* name) const {
  CtrlBase* control = Get(name);
  return control != nullptr && Ctrl(control)->IsRadioSelected() != DUI_FALSE;
}

void CMainFrameForm::SetChecked(const wchar_t* name, bool checked) const {
  if (CtrlBase* control = Get(name)) Ctrl(control)->SetCheck(ToDuiBool(checked));
}

void CMainFrameForm::SetPicture(const wchar_t* name, const std::wstring& imageName) const {
  CtrlBase* control = Get(name);
  if (control == nullptr) return;
  ISkinObjResBase* image = nullptr;
  // With an empty name image stays null, and passing that null on is what clears the picture.
  if (!imageName.empty() && skin_ != nullptr) image = skin_->GetResource(DUI_RES_IMAGE, imageName);
  Ctrl(control)->SetPicture(image);
}

DuiRect CMainFrameForm::Rect(const wchar_t* name) const {
  CtrlBase* control = Get(name);
  return control != nullptr ? Ctrl(control)->GetRect() : DuiRect{};
}

void CMainFrameForm::SetRect(const wchar_t* name, const DuiRect& rect) const {
  if (CtrlBase* control = Get(name)) Ctrl(control)->SetRect(rect);
}

void CMainFrameForm::SetWidth(const wchar_t* name, int width) const {
  CtrlBase* control = Get(name);
  if (control == nullptr) return;
  IDUIControlBase* ctrl = Ctrl(control);
  // The width is changed in the layout, not in the current rectangle, so the placement has to be
  // refreshed afterwards for the new width to show.
  DuiRect layout = ctrl->GetLayout();
  layout.SetWidth(width);
  ctrl->SetLayout(layout);
  ctrl->RefreshPlacement(0);
}

void CMainFrameForm::SetPlaceholderWindow(const wchar_t* name, plat::HWND window) const {
  if (CtrlBase* control = Get(name)) Ctrl(control)->SetPlaceholderWindow(window);
}
