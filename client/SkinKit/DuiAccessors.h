#pragma once

#include <string>

#include "plat/skin/SkinKit.h"

// Edit fields and check boxes of the skinned dialogs. Each accessor of a control selects the
// control's number on its kit interface, then makes one call there; nothing is checked or
// kept. control is never null. GUI thread only.

// The edit text of the element selected on the interface (empty when there is none), and
// setting it.
std::wstring DuiGetEditText(plat::skin::IDUIControlBase* ctrl);
void DuiSetEditText(plat::skin::IDUIControlBase* ctrl, const std::wstring& text);

std::wstring DuiGetControlEditText(plat::skin::CtrlBase* control);
void DuiSetControlEditText(plat::skin::CtrlBase* control, const std::wstring& text);

// 1 when checked, else 0; setting: non-zero checks.
int DuiGetControlCheck(plat::skin::CtrlBase* control);
void DuiSetControlCheck(plat::skin::CtrlBase* control, int checked);

// Redraws the control at once, after its text was filled in; true when the kit had it.
bool DuiControlAction(plat::skin::CtrlBase* control);
// The kit's set-up of an edit field, made once when the field's window is created.
void DuiPrepareEdit(plat::skin::CtrlBase* control);
