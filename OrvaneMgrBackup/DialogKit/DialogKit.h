#pragma once

#include <memory>
#include <string>

#include "mfcctrl/ShadowWnd.h"
#include "plat/WinTypes.h"

// What a title-bar button of CBaseDialog does (ids: 1 close, 2 maximise, 3 minimise, 4
// restore): 1 posts WM_CLOSE; 2 and 4 restore a maximised dialog, else maximise it; 3
// minimises it; other ids nothing. GUI thread.
void HandleTitleButton(int id, plat::HWND dialog);

// A drop shadow around the dialog with the picture and margins (left, top, right, bottom);
// the dialog keeps it and passes its messages through CShadowWnd::OnOwnerMessage. Null when
// the dialog is no window.
std::unique_ptr<CShadowWnd> AttachShadow(plat::HWND dialog, const std::wstring& image, int left, int top, int right,
                                         int bottom);
