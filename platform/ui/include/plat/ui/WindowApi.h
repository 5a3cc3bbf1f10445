#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/msg/Messages.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Geometry.h"

// Window functions in the shape the client calls them, on handles of plat::ui windows.
// Any thread: called off the GUI thread they run there (the caller blocks meanwhile and
// keeps serving messages sent to its own thread). A handle that is not a live window of
// this layer makes them fail (FALSE, 0, nullptr) without effect.
namespace plat::ui {

// Previous visibility.
ORVANE_EXPORT BOOL ShowWindow(HWND hwnd, int command);
ORVANE_EXPORT BOOL IsWindowVisible(HWND hwnd);
ORVANE_EXPORT BOOL IsIconic(HWND hwnd);
ORVANE_EXPORT BOOL IsZoomed(HWND hwnd);

// The live windows of this layer that are no child windows (owned pop-ups and tool
// windows included), shown or hidden, in the order they were made.
ORVANE_EXPORT std::vector<HWND> TopLevelWindows();

// Places the window: for a child in its parent's client coordinates, else on the screen.
ORVANE_EXPORT BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Places the window and its z-order: insertAfter is HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST (always-on-top on and off) or a window to go right behind.
ORVANE_EXPORT BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// Centres the window over the other window, or on the screen when other is null.
ORVANE_EXPORT BOOL CenterWindow(HWND hwnd, HWND other);

// (0, 0, width, height) of the client area.
ORVANE_EXPORT BOOL GetClientRect(HWND hwnd, RECT* rect);
// The window's rectangle on the screen, frame included.
ORVANE_EXPORT BOOL GetWindowRect(HWND hwnd, RECT* rect);
ORVANE_EXPORT BOOL ScreenToClient(HWND hwnd, POINT* point);
ORVANE_EXPORT BOOL ClientToScreen(HWND hwnd, POINT* point);
ORVANE_EXPORT BOOL GetCursorPos(POINT* point);

// SM_CXSCREEN / SM_CYSCREEN of the primary screen; 0 for other indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
ORVANE_EXPORT int GetSystemMetrics(int index);
// The primary screen's work area (without the desktop's panels), as SystemParametersInfo's
// SPI_GETWORKAREA; (0, 0, 1024, 768) without a screen.
ORVANE_EXPORT RECT GetWorkArea();

// Marks the rectangle (null: all) for the next WM_PAINT; erase is ignored (the back buffer
// is kept between paints).
ORVANE_EXPORT BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Paints what is marked now, when the window is visible.
ORVANE_EXPORT BOOL UpdateWindow(HWND hwnd);

// The window's title, as window lists and accessibility tools show it. The title that
// plat::FindWindow matches stays the one given at creation.
ORVANE_EXPORT BOOL SetWindowText(HWND hwnd, const std::wstring& text);
ORVANE_EXPORT std::wstring GetWindowText(HWND hwnd);
// The window's icon (title bar, task bar, window lists), as WM_SETICON, from a picture file;
// FALSE, the icon unchanged, when the picture does not load.
ORVANE_EXPORT BOOL SetWindowIcon(HWND hwnd, const std::string& pictureFile);

// A disabled window gets no mouse and key input. EnableWindow answers non-zero when the
// window was disabled before.
ORVANE_EXPORT BOOL EnableWindow(HWND hwnd, BOOL enable);
ORVANE_EXPORT BOOL IsWindowEnabled(HWND hwnd);

// Styles after creation: WS_CAPTION (frame), WS_EX_TOOLWINDOW, WS_EX_TOPMOST,
// WS_EX_LAYERED, WS_EX_TRANSPARENT, WS_EX_NOACTIVATE take effect; a visible window stays
// visible. Modify* answer FALSE when nothing changed.
ORVANE_EXPORT DWORD GetWindowStyle(HWND hwnd);
ORVANE_EXPORT DWORD GetWindowExStyle(HWND hwnd);
ORVANE_EXPORT BOOL ModifyStyle(HWND hwnd, DWORD remove, DWORD add);
ORVANE_EXPORT BOOL ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add);

// Puts a child window into a parent's placeholder: it becomes a child of parent, placed at
// rect (parent client coordinates), and keeps its visibility. The names of placeholders
// and their rectangles come from the skin.
ORVANE_EXPORT BOOL AttachToPlaceholder(HWND parent, HWND child, const RECT& rect);

// True when the desktop composes translucent windows now: under X11 while a compositing
// manager owns the screen's "_NET_WM_CM_S<n>" selection; on other platforms always.
// Without one, layered windows are drawn opaque over white, never as black boxes. The
// server is asked once; later owner changes arrive as events (XFixes), and translucent
// windows repaint when the answer changes. GUI thread.
ORVANE_EXPORT bool CompositorRuns();

// Publishes pixels as a layered (WS_EX_LAYERED) window's content: moves the window to
// screenPos and sizes it when given, copies src from srcPos (or 0, 0) into its back buffer,
// alpha included and multiplied by alpha / 255, and repaints. FALSE for a window without
// WS_EX_LAYERED.
ORVANE_EXPORT BOOL UpdateLayeredWindow(HWND hwnd, const POINT* screenPos, const SIZE* size, const BufferDC& src,
                                       const POINT* srcPos, BYTE alpha);

// A DC for the window's client area, outside WM_PAINT: a buffer with the window's current
// pixels and the default state (the stock font, so measuring with it is deterministic).
// What is drawn on it reaches the window when it is given back with ReleaseDC, which
// copies it into the back buffer and repaints. GUI thread only; nullptr for a handle that
// is not a live window of this layer. ReleaseDC answers 1, or 0 for such a handle.
ORVANE_EXPORT std::unique_ptr<BufferDC> GetDC(HWND hwnd);
ORVANE_EXPORT int ReleaseDC(HWND hwnd, std::unique_ptr<BufferDC> dc);

// Mouse capture: the window gets all mouse input until ReleaseCapture. SetCapture answers
// the previous capture window.
ORVANE_EXPORT HWND SetCapture(HWND hwnd);
ORVANE_EXPORT BOOL ReleaseCapture();
ORVANE_EXPORT HWND GetCapture();

// Keyboard focus and activation.
ORVANE_EXPORT HWND SetFocus(HWND hwnd);
ORVANE_EXPORT HWND GetFocus();
ORVANE_EXPORT BOOL SetForegroundWindow(HWND hwnd);

// The state of VK_SHIFT, VK_CONTROL, VK_MENU (and their left/right forms' base codes),
// VK_LBUTTON, VK_RBUTTON, VK_MBUTTON as of the input being handled: the high bit (value
// < 0) when down. 0 for other keys.
ORVANE_EXPORT short GetKeyState(int vk);

// Requests WM_MOUSELEAVE for when the cursor next leaves the window (TME_LEAVE), or
// cancels that request (TME_CANCEL | TME_LEAVE). TME_HOVER is accepted and sends nothing.
inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = HOVER_DEFAULT;
};
ORVANE_EXPORT BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
// The usual use of it from a WM_MOUSEMOVE handler: asks WM_MOUSELEAVE for hwnd unless
// tracking says it is asked already, and sets tracking to whether it is. The window's
// WM_MOUSELEAVE handler sets tracking back to false.
ORVANE_EXPORT void TrackMouseLeave(HWND hwnd, bool& tracking);

// Cursors: system shapes by IDC_ number. SetCursor sets the shape of the window whose
// WM_SETCURSOR (or mouse message) is being handled, and answers the previous cursor.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;
// instance must be null; nullptr for an unknown id.
ORVANE_EXPORT HCURSOR LoadCursor(void* instance, int id);
ORVANE_EXPORT HCURSOR SetCursor(HCURSOR cursor);

}  // namespace plat::ui
