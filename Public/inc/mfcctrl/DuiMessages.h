#pragma once

#include "plat/msg/Messages.h"

// Messages the drawn controls send to their host window.
//   UM_DUI_CLICK    posted on a click: wParam the control's id, lParam 0
//   UM_DUI_TOOLTIP  sent by a bitmap button on hover: (1, const wchar_t* tooltip text,
//                   valid during the call) when the cursor enters, (0, 0) when it leaves
inline constexpr plat::UINT UM_DUI_CLICK = plat::WM_USER + 1000;    // 2024
inline constexpr plat::UINT UM_DUI_TOOLTIP = plat::WM_USER + 1001;  // 2025

// The same two messages under the names the plug-ins' drawn controls use.
inline constexpr plat::UINT WM_DUI_CLICKED = UM_DUI_CLICK;
inline constexpr plat::UINT WM_DUI_TOOLTIP = UM_DUI_TOOLTIP;
