#pragma once

#include "plat/skin/SkinKit.h"

// Looks-ups on an attached form for the transfer window's dialogs. GUI thread.
namespace duicontrols {

// The control handle of the first element of that name in the form; null when the form
// is null or has none.
plat::skin::CtrlBase* Find(plat::skin::IUIFormObj* form, const wchar_t* name);
// The form's control interface with the element selected.
plat::skin::IDUIControlBase* Select(plat::skin::CtrlBase* control);
// Sets an element's text and redraws it; nothing for null.
void SetText(plat::skin::CtrlBase* control, const std::wstring& text);

}  // namespace duicontrols
