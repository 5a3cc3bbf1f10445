/*
 * Sets a skin control's text; SetText takes no id, so the element is selected first.
 */
#include "mfcctrl/Draw/SkinText.h"

#include "plat/skin/IDUIControlBase.h"

void SetDuiCtrlString(plat::skin::CtrlBase* control, const std::wstring& text) {
  if (!control || !control->ctrl) return;
  control->ctrl->SelectElement(control->id);
  control->ctrl->SetText(text, plat::skin::DUI_TRUE);
}
