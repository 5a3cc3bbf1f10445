#pragma once

#include <functional>
#include <string>

#include "plat/Export.h"
#include "plat/msg/Messages.h"

namespace plat {

// A window procedure. It always runs on the thread that created the window (its owner),
// whether the message was posted, sent from another thread or sent from the owner itself.
// It may post, send, wait, run a modal loop or destroy windows while it handles a message.
// A window base class binds its own handler with a lambda that captures `this`; it must
// destroy its handle before it goes away.
using WindowProcedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Creates a window owned by the calling thread (which gets a message queue if it has
// none) and sends it WM_CREATE with lParam = createParam; a procedure that answers -1
// refuses: the window is destroyed (WM_DESTROY) and nullptr returned. nullptr also when
// the procedure is empty or the parent is not a window. Handles are never reused.
ORVANE_EXPORT HWND CreateWindow(const std::wstring& className, const std::wstring& title, HWND parent,
                                WindowProcedure procedure, LPARAM createParam = 0);

// Sends WM_DESTROY on the owner thread, then removes the handle: messages still queued
// for it are dropped (their owned records freed), senders waiting on it get 0, its timers
// end. From another thread the call waits until the owner thread has done it, serving
// messages sent to the caller meanwhile. Child windows are not destroyed with their
// parent. FALSE for a dead handle, from inside the window's own WM_DESTROY, or when the
// owner thread's queue ended first.
ORVANE_EXPORT BOOL DestroyWindow(HWND hwnd);

// A registry look-up, true from creation until DestroyWindow has sent WM_DESTROY.
ORVANE_EXPORT BOOL IsWindow(HWND hwnd);

// The first live top-level window (no parent) in creation order whose class and title
// match, ignoring the case of ASCII letters; a null className or title matches any.
// Only this process's windows are found.
ORVANE_EXPORT HWND FindWindow(const wchar_t* className, const wchar_t* title);

// The parent given at creation (it may have died since); nullptr for a dead handle.
ORVANE_EXPORT HWND GetParent(HWND hwnd);

// Only GWLP_USERDATA is kept: Set returns the previous word. Both return 0 for a dead
// handle or another index. Any thread.
ORVANE_EXPORT LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
ORVANE_EXPORT LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);

// The default handling: WM_CLOSE destroys the window; everything else returns 0.
ORVANE_EXPORT LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace plat
