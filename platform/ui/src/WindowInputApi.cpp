// The input half of WindowApi.h: capture, focus, key state, mouse tracking, cursors.
#include <QApplication>
#include <QCursor>

#include "GuiCall.h"
#include "InputRouter.h"
#include "WindowState.h"
#include "WindowWidget.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

namespace plat::ui {

namespace {

// GUI thread only.
HWND& CaptureWindow() {
  // A handle and not a pointer, so the callers can ask Window::FromHandle whether the window still
  // exists.
  static HWND capture = nullptr;
  return capture;
}

// The cursor last passed to SetCursor, kept so that the next call can return it.
HCURSOR& CurrentCursor() {
  static HCURSOR cursor = nullptr;
  return cursor;
}

struct CursorShape {
  int id;
  Qt::CursorShape shape;
};

constexpr CursorShape kCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},      {IDC_IBEAM, Qt::IBeamCursor},     {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor},      {IDC_SIZENWSE, Qt::SizeFDiagCursor}, {IDC_SIZENESW, Qt::SizeBDiagCursor},
    {IDC_SIZEWE, Qt::SizeHorCursor},   {IDC_SIZENS, Qt::SizeVerCursor},  {IDC_SIZEALL, Qt::SizeAllCursor},
    {IDC_NO, Qt::ForbiddenCursor},     {IDC_HAND, Qt::PointingHandCursor}, {IDC_APPSTARTING, Qt::BusyCursor},
};

// A cursor handle is its Qt shape plus one, so that no handle is null.
HCURSOR ToHandle(Qt::CursorShape shape) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(shape) + 1); }
// Undoes ToHandle, so the handle must not be null: Qt::ArrowCursor is 0 and its handle is 1.
Qt::CursorShape ToShape(HCURSOR cursor) {
  return static_cast<Qt::CursorShape>(reinterpret_cast<std::uintptr_t>(cursor) - 1);
}

// Climbs the parents because the focus may be in a plain Qt widget inside a window of this layer;
// null if no ancestor has an owner.
HWND HandleOfWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    auto* window = dynamic_cast<WindowWidget*>(w);
    if (window && window->Owner()) return window->Owner()->GetSafeHwnd();
  }
  return nullptr;
}

void DropCapture() {
  // Cleared before the message goes out, so a WM_CAPTURECHANGED handler that calls GetCapture sees
  // no capture, and a nested ReleaseCapture finds nothing to drop.
  const HWND previous = std::exchange(CaptureWindow(), nullptr);
  Window* window = Window::FromHandle(previous);
  QWidget* widget = window ? window->Widget() : nullptr;
  // The grab may belong to another widget by now, which must keep it.
  if (widget && QWidget::mouseGrabber() == widget) widget->releaseMouse();
  if (window) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
}

}  // namespace

HWND SetCapture(HWND hwnd) {
  return WithWindow<HWND>(hwnd, nullptr, [&](Window&, QWidget& widget) {
    const HWND previous = Window::FromHandle(CaptureWindow()) ? CaptureWindow() : nullptr;
    // Capturing the same window again sends it no WM_CAPTURECHANGED.
    if (previous != hwnd) DropCapture();
    CaptureWindow() = hwnd;
    // Qt lets only visible widgets grab the mouse; for a hidden one just the handle is recorded.
    if (widget.isVisible()) widget.grabMouse();
    return previous;
  });
}

BOOL ReleaseCapture() {
  return OnGuiThread<BOOL>(FALSE, [] {
    DropCapture();
    return TRUE;
  });
}

HWND GetCapture() {
  return OnGuiThread<HWND>(nullptr, [] { return Window::FromHandle(CaptureWindow()) ? CaptureWindow() : nullptr; });
}

HWND SetFocus(HWND hwnd) {
  return WithWindow<HWND>(hwnd, nullptr, [](Window&, QWidget& widget) {
    // Must be read before setFocus changes the answer.
    const HWND previous = HandleOfWidget(QApplication::focusWidget());
    widget.setFocus(Qt::OtherFocusReason);
    return previous;
  });
}

HWND GetFocus() {
  return OnGuiThread<HWND>(nullptr, [] { return HandleOfWidget(QApplication::focusWidget()); });
}

BOOL SetForegroundWindow(HWND hwnd) {
  return WithWindow<BOOL>(hwnd, FALSE, [](Window&, QWidget& widget) {
    widget.window()->raise();
    widget.window()->activateWindow();
    return TRUE;
  });
}

short GetKeyState(int vk) {
  return OnGuiThread<short>(0, [&]() -> short {
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    if (vk == static_cast<int>(VK_SHIFT)) down = mods & Qt::ShiftModifier;
    if (vk == static_cast<int>(VK_CONTROL)) down = mods & Qt::ControlModifier;
    if (vk == static_cast<int>(VK_MENU)) down = mods & Qt::AltModifier;
    if (vk == static_cast<int>(VK_LBUTTON)) down = buttons & Qt::LeftButton;
    if (vk == static_cast<int>(VK_RBUTTON)) down = buttons & Qt::RightButton;
    if (vk == static_cast<int>(VK_MBUTTON)) down = buttons & Qt::MiddleButton;
    // The high bit marks a key as down and makes the short negative. Keys other than these six are
    // reported as up, and the low toggle bit stays 0.
    return down ? static_cast<short>(0x8000) : 0;
  });
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (!request) return FALSE;
  return WithWindow<BOOL>(request->hwndTrack, FALSE, [&](Window& w, QWidget&) {
    // TME_CANCEL together with TME_LEAVE withdraws a waiting request. Without TME_LEAVE nothing
    // changes, though the call still succeeds.
    if (request->dwFlags & TME_LEAVE) WindowAccess::StateOf(w).trackLeave = !(request->dwFlags & TME_CANCEL);
    return TRUE;
  });
}

// The caller's flag avoids a new request on each call. It is set only on success, so a failed
// request is tried again next time; clearing it is left to the caller.
void TrackMouseLeave(HWND hwnd, bool& tracking) {
  if (tracking) return;
  TRACKMOUSEEVENT request;
  request.dwFlags = TME_LEAVE;
  request.hwndTrack = hwnd;
  tracking = TrackMouseEvent(&request) != FALSE;
}

// Serves the built-in cursors only: a non-null instance or an id outside the table gives null.
HCURSOR LoadCursor(void* instance, int id) {
  if (instance) return nullptr;
  for (const auto& c : kCursors) {
    if (c.id == id) return ToHandle(c.shape);
  }
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  return OnGuiThread<HCURSOR>(nullptr, [&] {
    QWidget* target = input::CursorWidget();
    // A null cursor leaves the widget's shape alone, yet it is still remembered below as the
    // current one.
    if (target && cursor) target->setCursor(QCursor(ToShape(cursor)));
    return std::exchange(CurrentCursor(), cursor);
  });
}

}  // namespace plat::ui
