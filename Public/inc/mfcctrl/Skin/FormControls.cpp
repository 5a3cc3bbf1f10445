/*
 * Addresses a form's elements by index, so that callers need neither names nor null checks. Bind
 * fills the handle table, and the other operations fetch a handle from it and act through the skin
 * routines or directly on the kit interface. An index is not range-checked anywhere.
 */
#include "mfcctrl/Skin/FormControls.h"

#include "mfcctrl/Skin/SkinRoutines.h"
#include <utility>

#include "plat/skin/IDUIControlBase.h"

using namespace plat::skin;

namespace {

IDUIControlBase* SelectControl(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

FormControls::FormControls(std::vector<const wchar_t*> names)
    : names_(std::move(names)), handles_(names_.size(), nullptr) {}

int FormControls::Bind(ISkinObjResBase* form) {
  int missing = 0;
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    // Every slot is overwritten, so binding to another form leaves no old handle behind.
    handles_[i] = GetDuiChildCtrl(names_[i], true, form);
    if (handles_[i] == nullptr) ++missing;
  }
  return missing;
}

int FormControls::Find(const CtrlBase* control) const {
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    // Missing elements are stored as null, so without this test a null control would match the
    // first of them.
    if (control != nullptr && handles_[i] == control) return static_cast<int>(i);
  }
  return -1;
}

void FormControls::Show(int which, bool visible) const { SetDuiCtrlVisible(At(which), visible); }

void FormControls::Enable(int which, bool enabled) const {
  if (CtrlBase* c = At(which)) SelectControl(c)->SetEnabled(ToDuiBool(enabled));
}

void FormControls::Check(int which, bool checked) const {
  if (CtrlBase* c = At(which)) SelectControl(c)->SetCheck(ToDuiBool(checked));
}

void FormControls::SetText(int which, const std::wstring& text) const {
  if (CtrlBase* c = At(which)) SetDuiCtrlText(text, true, c);
}

bool FormControls::IsVisible(int which) const { return IsDuiCtrlVisible(At(which)); }

bool FormControls::IsEnabled(int which) const {
  CtrlBase* c = At(which);
  return c != nullptr && SelectControl(c)->IsEnabled() != DUI_FALSE;
}

std::wstring FormControls::Text(int which) const { return GetDuiCtrlText(At(which)); }

void FormControls::PlaceX(int which, int left, int right) const {
  CtrlBase* c = At(which);
  if (c == nullptr) return;
  DuiRect rect = GetDuiCtrlObject(c);
  rect.left = left;
  rect.right = right;
  SetDuiCtrlRect(c, rect);
}

int FormControls::Left(int which) const {
  CtrlBase* c = At(which);
  // A missing element gives 0, the same as one placed at x 0.
  return c != nullptr ? GetDuiCtrlObject(c).left : 0;
}
