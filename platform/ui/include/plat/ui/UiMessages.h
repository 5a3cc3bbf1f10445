#pragma once

#include "plat/msg/Messages.h"

// Message numbers, parameter packing and codes the window layer adds to plat/msg/Messages.h,
// with their Windows values.
namespace plat::ui {

using INT_PTR = std::intptr_t;

inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;

// Mouse messages: wParam holds these flags, lParam the client point (MAKELPARAM(x, y),
// signed 16-bit halves). WM_MOUSEWHEEL: wParam = MAKEWPARAM(flags, delta), lParam the
// screen point; delta is 120 per notch, positive away from the user.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;
inline constexpr UINT WHEEL_DELTA = 120;

// WM_NCHITTEST answers; WM_NCLBUTTONDOWN with HTCAPTION starts a caption drag.
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;

// WM_SYSCOMMAND wParam.
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE wParam (low word).
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;

// WM_GETDLGCODE: a dialog asks the window that gets a key (wParam the virtual key, lParam
// the MSG*) whether it wants the key itself; DLGC_WANTMESSAGE (the same bit as
// DLGC_WANTALLKEYS) keeps Enter and Esc from becoming the dialog's commands.
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;

// Dialog commands (WM_COMMAND low word) and end codes.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Key messages: lParam bits as Windows fills them.
inline constexpr LPARAM KF_ALTDOWN_BIT = LPARAM{1} << 29;      // Alt held (system keys)
inline constexpr LPARAM KF_REPEAT_BIT = LPARAM{1} << 30;       // key was already down
inline constexpr LPARAM KF_UP_BIT = LPARAM{1} << 31;           // key released

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(lo) & 0xFFFF) | (static_cast<DWORD>(hi) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(lo, hi))); }
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }

}  // namespace plat::ui
