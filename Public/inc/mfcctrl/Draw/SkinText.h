#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

// Selects the control's element on its form's control interface and sets its text, drawn
// at once. Nothing for a null record or one without an interface.
void SetDuiCtrlString(plat::skin::CtrlBase* control, const std::wstring& text);
