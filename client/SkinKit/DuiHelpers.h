#pragma once

#include <string>

#include "plat/msg/Messages.h"
#include "plat/skin/SkinKit.h"

// How the program's dialogs reach their skinned faces. GUI thread only; nothing is kept.

// Opens the named form of the skin for the window; nullptr when skin is null, the skin has
// no such form, or window is no window of the window layer.
plat::skin::IUIFormObj* DuiGetResObject(plat::skin::Skin* skin, const std::wstring& formName, plat::HWND window);

// The control of that name in the form (nested: at any depth, else among the form's direct
// children); nullptr when form is null or the form has none. The form owns the result.
plat::skin::CtrlBase* DuiGetControl(plat::skin::ISkinObjResBase* form, const std::wstring& name, bool nested);

// Selects the control's number on its kit interface and returns the interface. control is
// not null.
plat::skin::IDUIControlBase* DuiSelect(plat::skin::CtrlBase* control);

// The display text of the element selected on the interface.
std::wstring DuiGetText(plat::skin::IDUIStatic* ctrl);
// The display text of the control, and setting it (drawn at once). control is not null.
std::wstring DuiGetControlText(plat::skin::CtrlBase* control);
void DuiSetControlText(plat::skin::CtrlBase* control, const std::wstring& text);
// Gives the control the keyboard focus (an edit's field takes it). control is not null.
void FocusSkinControl(plat::skin::CtrlBase* control);

// Repaints the whole client area at once; FALSE when hwnd is no window of the window layer.
plat::BOOL RedrawNow(plat::HWND hwnd);
