#pragma once

#include <string>

#include "plat/skin/SkinKit.h"

// The upgrade unit's road to the skin kit: a control by name, its text, visibility, check
// state, rectangle, picture and progress. Every call selects the control's element first
// and does nothing (or reads empty) for a null handle. GUI thread only.
namespace upgradeskin {

plat::skin::CtrlBase* Find(plat::skin::IUIFormObj* form, const wchar_t* name);
void SetText(plat::skin::CtrlBase* control, const std::wstring& text);
std::wstring Text(plat::skin::CtrlBase* control);
void SetVisible(plat::skin::CtrlBase* control, bool visible);
bool IsVisible(plat::skin::CtrlBase* control);
bool IsChecked(plat::skin::CtrlBase* control);
plat::skin::DuiRect Rect(plat::skin::CtrlBase* control);
void SetRect(plat::skin::CtrlBase* control, const plat::skin::DuiRect& rect);
// Moves the control by dx, dy pixels.
void Move(plat::skin::CtrlBase* control, int dx, int dy);
// Shows the skin's picture of that name in the control.
void SetPicture(plat::skin::CtrlBase* control, plat::skin::Skin* skin, const std::wstring& image);
void SetProgress(plat::skin::CtrlBase* control, int percent);

}  // namespace upgradeskin
