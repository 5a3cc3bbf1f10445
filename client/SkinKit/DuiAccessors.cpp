/*
 * Gives the dialogs one-call access to edit texts and check marks. The selection made by DuiSelect
 * stays on the kit interface, so each accessor selects its control anew; DuiGetEditText and
 * DuiSetEditText act on whatever was selected last.
 */
#include "SkinKit/DuiAccessors.h"

#include "SkinKit/DuiHelpers.h"

using namespace plat::skin;

std::wstring DuiGetEditText(IDUIControlBase* ctrl) { return ctrl->GetEditText(); }

void DuiSetEditText(IDUIControlBase* ctrl, const std::wstring& text) { ctrl->SetEditText(text); }

std::wstring DuiGetControlEditText(CtrlBase* control) { return DuiGetEditText(DuiSelect(control)); }

void DuiSetControlEditText(CtrlBase* control, const std::wstring& text) { DuiSetEditText(DuiSelect(control), text); }

int DuiGetControlCheck(CtrlBase* control) { return DuiSelect(control)->GetCheck() != DUI_FALSE ? 1 : 0; }

void DuiSetControlCheck(CtrlBase* control, int checked) { DuiSelect(control)->SetCheck(ToDuiBool(checked != 0)); }

bool DuiControlAction(CtrlBase* control) { return DuiSelect(control)->Redraw() != DUI_FALSE; }

void DuiPrepareEdit(CtrlBase* control) { DuiSelect(control)->SetupEdit(0); }
