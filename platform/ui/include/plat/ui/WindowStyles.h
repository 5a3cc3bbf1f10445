#pragma once

#include "plat/WinTypes.h"

// Window styles, show commands and placement flags with their Windows values. Only those
// listed here have an effect; other bits are kept and reported back but do nothing.
namespace plat::ui {

// Styles. A window without WS_CAPTION and without WS_CHILD is frameless.
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_THICKFRAME = 0x00040000u;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;

// Extended styles.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;      // always on top
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020u;  // lets the mouse through
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;   // no taskbar entry
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;    // accepted, no effect of its own
inline constexpr DWORD WS_EX_LAYERED = 0x00080000u;      // per-pixel alpha from the back buffer
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000u;   // shown without taking focus
// Not a Windows style: a pop-up menu. While pop-up menus show, the top one holds the pointer
// and the keyboard (its keys, Esc included, go to it); mouse input over another shown one
// goes to that one, and a press outside all of them sends the top one WM_CLOSE.
inline constexpr DWORD WS_EX_POPUPMENU = 0x00800000u;

// Class style: double clicks arrive as WM_xBUTTONDBLCLK; without it as a second button down.
inline constexpr UINT CS_DBLCLKS = 0x0008;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

}  // namespace plat::ui
