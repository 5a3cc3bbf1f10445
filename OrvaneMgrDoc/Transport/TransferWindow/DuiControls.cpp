/*
 * Finds skin elements by name and writes their text through the form's control interface.
 */
#include "Transport/TransferWindow/DuiControls.h"

using namespace plat::skin;

namespace duicontrols {

CtrlBase* Find(IUIFormObj* form, const wchar_t* name) {
  if (form == nullptr) return nullptr;
  return _GetCtrlBase(form->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP));
}

IDUIControlBase* Select(CtrlBase* control) {
  // Selecting comes first because the returned interface then acts on the selected element.
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

void SetText(CtrlBase* control, const std::wstring& text) {
  if (control != nullptr) Select(control)->SetText(text, DUI_TRUE);
}

}  // namespace duicontrols
