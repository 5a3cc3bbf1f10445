/*
 * Turns Qt mouse, wheel and key events into window messages and passes them to Dispatch. Mouse
 * presses, moves and releases first record the widget and the global cursor position; a running
 * caption drag can then take moves and releases before they become messages. Any message sent may
 * destroy the window, so widget.Owner() is asked again after a send before the window is used
 * further.
 */
#include "InputRouter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include "KeyMap.h"
#include "WindowState.h"
#include "WindowWidget.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowStyles.h"

namespace plat::ui::input {

namespace {

struct ButtonMessages {
  Qt::MouseButton button;
  UINT down;
  UINT up;
  UINT doubleClick;
};

constexpr ButtonMessages kButtons[] = {
    {Qt::LeftButton, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {Qt::RightButton, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {Qt::MiddleButton, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
};

// One target serves all windows. The QPointer turns null when its widget is deleted, so
// CursorWidget can return null.
QPointer<QWidget>& CursorTarget() {
  static QPointer<QWidget> target;
  return target;
}

const ButtonMessages* MessagesOf(Qt::MouseButton button) {
  for (const auto& b : kButtons) {
    if (b.button == button) return &b;
  }
  return nullptr;
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// Each coordinate takes 16 bits, negative ones in two's complement: (-5, 10) becomes 0x000AFFFB.
LPARAM PointParam(const QPoint& p) { return MAKELPARAM(p.x(), p.y()); }

// The next window up from w, while the widget's window lives. Every hook and handler may
// destroy or delete its window; a destroyed parent takes its children along, and a
// destroyed window's widget is detached (and kept until the event has been dispatched).
Window* Up(const WindowWidget& widget, Window& w) { return widget.Owner() ? WindowAccess::ParentOf(w) : nullptr; }

// Offers the message to PreTranslateMessage (and for keys to the dialog key translation)
// up the parent chain, then sends it. False when something consumed it or the window is gone.
bool Dispatch(WindowWidget& widget, MSG msg, bool key) {
  Window* target = widget.Owner();
  if (!target) return false;
  for (Window* w = target; w; w = Up(widget, *w)) {
    if (WindowAccess::PreTranslate(*w, &msg)) return false;
  }
  // Starts at null, and so does nothing, for messages that are not keys or when the last hook
  // destroyed the window.
  for (Window* w = key && widget.Owner() ? target : nullptr; w; w = Up(widget, *w)) {
    if (WindowAccess::DialogKey(*w, msg)) return false;
  }
  // The last dialog key handler may have destroyed the window and still returned FALSE.
  if (!widget.Owner()) return false;
  WindowAccess::Send(*target, msg.message, msg.wParam, msg.lParam);
  return true;
}

MSG Make(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{w.GetSafeHwnd(), message, wParam, lParam, 0, {}};
}

// Bit 0 is a repeat count of 1 and bits 16 to 23 hold the scan code: 0x1E gives 0x001E0001. A
// release always has the "was down" bit set along with the "up" bit.
LPARAM KeyParam(const QKeyEvent& e, bool down) {
  LPARAM l = 1 | static_cast<LPARAM>((e.nativeScanCode() & 0xFF) << 16);
  if (e.modifiers() & Qt::AltModifier) l |= KF_ALTDOWN_BIT;
  if (down && e.isAutoRepeat()) l |= KF_REPEAT_BIT;
  if (!down) l |= KF_REPEAT_BIT | KF_UP_BIT;
  return l;
}

void Characters(WindowWidget& widget, const QKeyEvent& e, LPARAM l) {
  // Whole code points are sent, so a character beyond 16 bits arrives as one WM_CHAR and not as
  // two surrogates.
  for (char32_t c : e.text().toUcs4()) {
    // Qt gives the Delete key the text 0x7F, for which Windows sends no WM_CHAR. The owner is
    // checked for each character, as the one before may have closed the window.
    if (c == 0x7F || !widget.Owner()) continue;
    Dispatch(widget, Make(*widget.Owner(), WM_CHAR, c, l), false);
  }
}

}  // namespace

QWidget* CursorWidget() { return CursorTarget().data(); }

void MousePress(WindowWidget& widget, const QMouseEvent& e, bool doubleClick) {
  Window* w = widget.Owner();
  const ButtonMessages* messages = MessagesOf(e.button());
  if (!w || !messages) return;
  // Set before anything is sent, so that a handler that sets the cursor reaches this widget.
  CursorTarget() = &widget;
  const QPoint global = e.globalPosition().toPoint();
  WindowAccess::StateOf(*w).lastCursor = global;
  const LRESULT hit = WindowAccess::Send(*w, WM_NCHITTEST, 0, PointParam(global));
  if (!widget.Owner()) return;
  // A left press on the caption does not go on as a client message, and a double click there is
  // swallowed. Other buttons on the caption are sent as ordinary presses.
  if (hit == HTCAPTION && e.button() == Qt::LeftButton) {
    if (!doubleClick) WindowAccess::Send(*w, WM_NCLBUTTONDOWN, HTCAPTION, PointParam(global));
    return;
  }
  // A window class without CS_DBLCLKS gets a second plain press in place of the double click.
  const bool asDouble = doubleClick && (WindowAccess::ClassStyle(*w) & CS_DBLCLKS);
  const UINT message = asDouble ? messages->doubleClick : messages->down;
  const WPARAM flags = MouseFlags(e.buttons(), e.modifiers());
  Dispatch(widget, Make(*w, message, flags, PointParam(e.position().toPoint())), false);
}

void MouseRelease(WindowWidget& widget, const QMouseEvent& e) {
  Window* w = widget.Owner();
  const ButtonMessages* messages = MessagesOf(e.button());
  if (!w || !messages) return;
  CursorTarget() = &widget;
  WindowAccess::StateOf(*w).lastCursor = e.globalPosition().toPoint();
  // The release that ends a caption drag is not reported to the window.
  if (WindowAccess::StateOf(*w).drag.Release()) return;
  const WPARAM flags = MouseFlags(e.buttons(), e.modifiers());
  Dispatch(widget, Make(*w, messages->up, flags, PointParam(e.position().toPoint())), false);
}

void MouseMove(WindowWidget& widget, const QMouseEvent& e) {
  Window* w = widget.Owner();
  if (!w) return;
  CursorTarget() = &widget;
  const QPoint global = e.globalPosition().toPoint();
  auto& state = WindowAccess::StateOf(*w);
  state.lastCursor = global;
  if (state.drag.Move(global, e.buttons())) return;
  // While a widget holds the mouse, the hit test and the cursor change are skipped, but the move
  // itself is still sent.
  if (!QWidget::mouseGrabber()) {
    const LRESULT hit = WindowAccess::Send(*w, WM_NCHITTEST, 0, PointParam(global));
    if (!widget.Owner()) return;
    WindowAccess::Send(*w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w->GetSafeHwnd()), MAKELPARAM(hit, WM_MOUSEMOVE));
  }
  if (!widget.Owner()) return;
  const WPARAM flags = MouseFlags(e.buttons(), e.modifiers());
  Dispatch(widget, Make(*w, WM_MOUSEMOVE, flags, PointParam(e.position().toPoint())), false);
}

void Wheel(WindowWidget& widget, const QWheelEvent& e) {
  Window* w = widget.Owner();
  const int delta = e.angleDelta().y();
  if (!w || delta == 0) return;
  // The signed delta goes into the high word: -120 is stored as 0xFF88. The position stays in
  // screen coordinates, unlike that of the other mouse messages.
  const WPARAM flags = MAKEWPARAM(MouseFlags(e.buttons(), e.modifiers()), delta);
  Dispatch(widget, Make(*w, WM_MOUSEWHEEL, flags, PointParam(e.globalPosition().toPoint())), false);
}

void Key(WindowWidget& widget, const QKeyEvent& e, bool down) {
  Window* w = widget.Owner();
  // Qt may report a held key as pairs of release and press, whereas Windows repeats only the
  // press; the repeated releases are dropped.
  if (!w || (!down && e.isAutoRepeat())) return;
  const UINT vk = VirtualKeyFor(e.key(), e.modifiers());
  const bool alt = e.modifiers() & Qt::AltModifier;
  const bool system = alt || vk == VK_F10;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  const LPARAM l = KeyParam(e, down);
  // Text without a virtual key, such as a character from an input method, has no key message but
  // still counts as delivered, so its characters are sent. A key that was consumed gives none.
  const bool delivered = vk == 0 || Dispatch(widget, Make(*w, message, vk, l), true);
  if (down && !alt && delivered) Characters(widget, e, l);
}

}  // namespace plat::ui::input
