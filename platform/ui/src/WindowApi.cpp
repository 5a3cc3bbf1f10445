/*
 * Carries out Win32-style window calls on Qt widgets. Most of them go through WithWindow, which
 * takes the handle, a fallback result and the work to do; GetDC and ReleaseDC look the window up
 * themselves. Style changes are stored in the Window first and then applied to its widget, while
 * visibility, enabled state, geometry and title live in the widget. UpdateLayeredWindow and
 * ReleaseDC write the back buffer and then ask the widget for a repaint.
 */
#include "plat/ui/WindowApi.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include "GuiCall.h"
#include "QtConvert.h"
#include "WindowFlags.h"
#include "WindowMap.h"
#include "X11Desktop.h"
#include "WindowState.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/WindowStyles.h"

namespace plat::ui {

namespace {

// Works on the top-level widget, so activating a child brings its whole window forward. A window
// with WA_ShowWithoutActivating, which ApplyStyles sets for WS_EX_NOACTIVATE, is left alone.
void Activate(QWidget& widget) {
  QWidget* top = widget.window();
  if (top->testAttribute(Qt::WA_ShowWithoutActivating)) return;
  top->raise();
  top->activateWindow();
  // A top-level widget that already has a focus widget keeps it, so a child's focus is not taken
  // away by activation.
  if (!top->focusWidget() && top->focusPolicy() != Qt::NoFocus) top->setFocus();
}

// Sets the attribute just for the show and then puts the old value back: Activate reads it later
// and would otherwise refuse this window from then on.
void ShowQuietly(QWidget& widget) {
  const bool quiet = widget.testAttribute(Qt::WA_ShowWithoutActivating);
  widget.setAttribute(Qt::WA_ShowWithoutActivating, true);
  widget.show();
  widget.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

// A window shown minimised, maximised or normal; a child is simply shown.
void ShowInState(QWidget& widget, Qt::WindowState state) {
  if (!widget.isWindow()) widget.show();
  else if (state == Qt::WindowMinimized) widget.showMinimized();
  else if (state == Qt::WindowMaximized) widget.showMaximized();
  else widget.showNormal();
}

// Runs one ShowWindow command on the widget.
void Show(QWidget& widget, int command) {
  // Commands that return here end without activation; those that break go on to Activate.
  switch (command) {
    case SW_HIDE: widget.hide(); return;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: ShowInState(widget, Qt::WindowMinimized); return;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: ShowQuietly(widget); return;
    case SW_SHOWMAXIMIZED: ShowInState(widget, Qt::WindowMaximized); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: ShowInState(widget, Qt::WindowNoState); break;
    default: widget.show(); break;
  }
  Activate(widget);
}

// What the frame adds to the client size. A child has no window frame, so nothing is added.
QSize FrameExtra(const QWidget& widget) {
  if (!widget.isWindow()) return {0, 0};
  return widget.frameGeometry().size() - widget.geometry().size();
}

// Width and height are outer sizes, as in Win32, but resize takes the client size. With a frame
// that adds 8 to the width, a request for 400 resizes the widget to 392; a request smaller than
// the frame ends at 0.
void Place(QWidget& widget, int x, int y, int width, int height) {
  const QSize extra = FrameExtra(widget);
  widget.move(x, y);
  widget.resize(std::max(0, width - extra.width()), std::max(0, height - extra.height()));
}

// The two topmost values change WS_EX_TOPMOST and go through the styles; the others only move the
// widget in the stack. A handle without a widget changes nothing.
void Restack(Window& window, QWidget& widget, HWND after) {
  if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    const DWORD ex = after == HWND_TOPMOST ? window.GetExStyle() | WS_EX_TOPMOST : window.GetExStyle() & ~WS_EX_TOPMOST;
    WindowAccess::SetStyles(window, window.GetStyle(), ex);
    ApplyStyles(&widget, window.GetStyle(), ex);
    return;
  }
  if (after == HWND_TOP) return widget.raise();
  if (after == HWND_BOTTOM) return widget.lower();
  Window* other = Window::FromHandle(after);
  QWidget* otherWidget = other ? other->Widget() : nullptr;
  if (!otherWidget) return;
  // stackUnder works only between siblings, so it serves child widgets of one parent; top-level
  // windows go on to the X11 request.
  if (otherWidget->parentWidget() == widget.parentWidget() && !widget.isWindow()) return widget.stackUnder(otherWidget);
  if (StackBelowOnX11(widget, *otherWidget)) return;
  // Raising this widget and then the other leaves it directly below the other, but brings both to
  // the front.
  widget.raise();
  otherWidget->raise();
}

// Changes one of the two style words and passes the other on as it is. Bits are removed before
// they are added, so a bit in both masks ends up set: old 6, remove 2, add 3 gives 7. FALSE means
// either no window or no change.
BOOL Restyle(HWND hwnd, DWORD remove, DWORD add, bool extended) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window& w, QWidget& widget) {
    const DWORD old = extended ? w.GetExStyle() : w.GetStyle();
    const DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    const DWORD style = extended ? w.GetStyle() : now;
    const DWORD ex = extended ? now : w.GetExStyle();
    WindowAccess::SetStyles(w, style, ex);
    ApplyStyles(&widget, style, ex);
    return TRUE;
  });
}

}  // namespace

std::vector<HWND> TopLevelWindows() {
  return OnGuiThread(std::vector<HWND>{}, [] {
    std::vector<HWND> windows;
    for (Window* window : MappedWindows())
      if (window->Widget() != nullptr && window->Widget()->isWindow()) windows.push_back(window->GetSafeHwnd());
    return windows;
  });
}

BOOL ShowWindow(HWND hwnd, int command) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    // Read before the command runs, because the result is the earlier state. isHidden looks at the
    // widget's own state, so a child shown inside a hidden parent counts as visible here but not
    // in IsWindowVisible.
    const BOOL wasVisible = !widget.isHidden();
    Show(widget, command);
    return wasVisible;
  });
}

BOOL IsWindowVisible(HWND hwnd) {
  return WithWindow<BOOL>(hwnd, FALSE, [](Window&, QWidget& widget) -> BOOL { return widget.isVisible(); });
}

BOOL IsIconic(HWND hwnd) {
  return WithWindow<BOOL>(hwnd, FALSE, [](Window&, QWidget& widget) -> BOOL { return widget.isMinimized(); });
}

BOOL IsZoomed(HWND hwnd) {
  return WithWindow<BOOL>(hwnd, FALSE, [](Window&, QWidget& widget) -> BOOL { return widget.isMaximized(); });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    Place(widget, x, y, width, height);
    if (repaint) widget.update();
    return TRUE;
  });
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window& w, QWidget& widget) {
    // For a top-level window this is the outer frame. With SWP_NOSIZE its size goes to Place,
    // which takes the frame off again, so the client size stays as it was.
    const QRect frame = widget.isWindow() ? widget.frameGeometry() : widget.geometry();
    const QPoint at = (flags & SWP_NOMOVE) ? frame.topLeft() : QPoint(x, y);
    const QSize size = (flags & SWP_NOSIZE) ? frame.size() : QSize(width, height);
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
      Place(widget, at.x(), at.y(), size.width(), size.height());
    }
    if (!(flags & SWP_NOZORDER)) Restack(w, widget, insertAfter);
    if (flags & SWP_HIDEWINDOW) widget.hide();
    // Shown without activation, so that SWP_NOACTIVATE is kept; the next line alone decides
    // whether to activate.
    if (flags & SWP_SHOWWINDOW) ShowQuietly(widget);
    if (!(flags & SWP_NOACTIVATE) && widget.isVisible()) Activate(widget);
    return TRUE;
  });
}

// Centres over the other window, or over the primary screen's available area when other is null.
// If the other window's rectangle can't be read, the call fails before anything moves.
BOOL CenterWindow(HWND hwnd, HWND other) {
  RECT area{};
  if (other && !GetWindowRect(other, &area)) return FALSE;
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect within = other ? ToQRect(area) : (screen ? screen->availableGeometry() : QRect());
    QRect frame = widget.frameGeometry();
    frame.moveCenter(within.center());
    widget.move(frame.topLeft());
    return TRUE;
  });
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    *rect = RECT{0, 0, widget.width(), widget.height()};
    return TRUE;
  });
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    // A child's geometry is relative to its parent, so its corner is mapped to the screen; a
    // top-level window reports its frame, title bar included.
    const QRect r = widget.isWindow() ? widget.frameGeometry() : QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    *rect = FromQRect(r);
    return TRUE;
  });
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!point) return FALSE;
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    *point = FromQPoint(widget.mapFromGlobal(ToQPoint(*point)));
    return TRUE;
  });
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!point) return FALSE;
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    *point = FromQPoint(widget.mapToGlobal(ToQPoint(*point)));
    return TRUE;
  });
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  return OnGuiThread<BOOL>(FALSE, [&] {
    *point = FromQPoint(QCursor::pos());
    return TRUE;
  });
}

// Knows just the primary screen's width and height; another index, or a missing screen, gives 0.
int GetSystemMetrics(int index) {
  return OnGuiThread<int>(0, [&] {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || (index != SM_CXSCREEN && index != SM_CYSCREEN)) return 0;
    return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
  });
}

RECT GetWorkArea() {
  return OnGuiThread<RECT>(RECT{0, 0, 1024, 768}, [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? FromQRect(screen->availableGeometry()) : RECT{0, 0, 1024, 768};
  });
}

// Only schedules a paint for later, and Qt may merge several requests into one. A null rect marks
// the whole widget; the last argument has no effect.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    if (rect) widget.update(ToQRect(*rect)); else widget.update();
    return TRUE;
  });
}

BOOL UpdateWindow(HWND hwnd) {
  return WithWindow<BOOL>(hwnd, FALSE, [](Window&, QWidget& widget) {
    // repaint paints before it returns, where update waits for the event loop. An invisible widget
    // is skipped, and the call still succeeds.
    if (widget.isVisible()) widget.repaint();
    return TRUE;
  });
}

BOOL SetWindowText(HWND hwnd, const std::wstring& text) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    widget.setWindowTitle(ToQString(text));
    return TRUE;
  });
}

BOOL SetWindowIcon(HWND hwnd, const std::string& pictureFile) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window&, QWidget& widget) {
    const QPixmap picture(QString::fromStdString(pictureFile));
    // A picture that can't be loaded leaves the present icon in place.
    if (picture.isNull()) return FALSE;
    widget.setWindowIcon(QIcon(picture));
    return TRUE;
  });
}

std::wstring GetWindowText(HWND hwnd) {
  return WithWindow<std::wstring>(hwnd, {}, [](Window&, QWidget& widget) { return widget.windowTitle().toStdWString(); });
}

// Qt moves the focus off a widget it disables, Windows leaves it there: the focus the window
// held comes back when it is enabled again, unless it was put somewhere else meanwhile.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window& w, QWidget& widget) {
    const BOOL wasDisabled = !widget.isEnabled();
    auto& state = WindowAccess::StateOf(w);
    QWidget* focus = QApplication::focusWidget();
    // Worked out before setEnabled, which may move the focus away; afterwards it could not be told
    // whether the window or one of its children held it.
    const bool held = focus != nullptr && (focus == &widget || widget.isAncestorOf(focus));
    widget.setEnabled(enable != FALSE);
    if (!enable) {
      if (held) {
        state.focusHeld = focus;
        // Where the focus went, possibly nowhere. On enabling, a different focus widget means that
        // it was put somewhere else meanwhile.
        state.focusMovedTo = QApplication::focusWidget();
      }
      return wasDisabled;
    }
    // A QPointer turns null when its widget is deleted, so a focus widget that died while the
    // window was disabled is not touched.
    if (state.focusHeld && QApplication::focusWidget() == state.focusMovedTo.data())
      state.focusHeld->setFocus(Qt::OtherFocusReason);
    state.focusHeld = nullptr;
    state.focusMovedTo = nullptr;
    return wasDisabled;
  });
}

BOOL IsWindowEnabled(HWND hwnd) {
  return WithWindow<BOOL>(hwnd, FALSE, [](Window&, QWidget& widget) -> BOOL { return widget.isEnabled(); });
}

DWORD GetWindowStyle(HWND hwnd) {
  return WithWindow<DWORD>(hwnd, 0, [](Window& w, QWidget& widget) {
    DWORD style = w.GetStyle();
    // ShowWindow and EnableWindow change the widget and not the stored style, so these two bits
    // are added from the widget.
    if (!widget.isHidden()) style |= WS_VISIBLE;
    if (!widget.isEnabled()) style |= WS_DISABLED;
    return style;
  });
}

DWORD GetWindowExStyle(HWND hwnd) {
  return WithWindow<DWORD>(hwnd, 0, [](Window& w, QWidget&) { return w.GetExStyle(); });
}

BOOL ModifyStyle(HWND hwnd, DWORD remove, DWORD add) {
  // Visibility and the enabled state are changed through ShowWindow and EnableWindow, so their
  // bits are dropped from both masks. A call that names only these bits changes nothing and
  // returns FALSE.
  return Restyle(hwnd, remove & ~(WS_VISIBLE | WS_DISABLED), add & ~(WS_VISIBLE | WS_DISABLED), false);
}

BOOL ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add) { return Restyle(hwnd, remove, add, true); }

BOOL AttachToPlaceholder(HWND parent, HWND child, const RECT& rect) {
  return WithWindow<BOOL>(child, FALSE, [&](Window& w, QWidget& widget) {
    Window* host = Window::FromHandle(parent);
    QWidget* hostWidget = host ? host->Widget() : nullptr;
    // A widget can't be placed inside itself or its own descendant, as the parent chain would
    // become a loop.
    if (!hostWidget || hostWidget == &widget || widget.isAncestorOf(hostWidget)) return FALSE;
    // Remembered here because setParent hides the widget, even one that was shown.
    const bool visible = !widget.isHidden();
    // With WS_CHILD set, ApplyStyles gives the widget plain child flags instead of those of a
    // window.
    const DWORD style = (w.GetStyle() & ~WS_POPUP) | WS_CHILD;
    WindowAccess::SetStyles(w, style, w.GetExStyle());
    widget.setParent(hostWidget);
    ApplyStyles(&widget, style, w.GetExStyle());
    widget.setGeometry(ToQRect(rect));
    if (visible) widget.show();
    return TRUE;
  });
}

BOOL UpdateLayeredWindow(HWND hwnd, const POINT* screenPos, const SIZE* size, const BufferDC& src,
                         const POINT* srcPos, BYTE alpha) {
  return WithWindow<BOOL>(hwnd, FALSE, [&](Window& w, QWidget& widget) {
    if (!IsLayered(w.GetStyle(), w.GetExStyle())) return FALSE;
    // A null position or size keeps the present one.
    if (screenPos) widget.move(screenPos->x, screenPos->y);
    if (size) widget.resize(std::max<LONG>(0, size->cx), std::max<LONG>(0, size->cy));
    BufferDC& buffer = w.BackBuffer();
    // Comes after the widget's own resize, so the buffer matches the new size.
    buffer.Resize(widget.width(), widget.height());
    const POINT from = srcPos ? *srcPos : POINT{};
    // Full alpha copies the pixels as they are. A lower value blends them, with the same size on
    // both sides, so nothing is scaled.
    if (alpha == 255) buffer.BitBlt(0, 0, widget.width(), widget.height(), src, from.x, from.y);
    else buffer.AlphaBlend(0, 0, widget.width(), widget.height(), src, from.x, from.y, widget.width(), widget.height(), alpha);
    widget.update();
    return TRUE;
  });
}

// Hands out a copy of the back buffer that the caller owns, so what is drawn on it reaches the
// window only through ReleaseDC. Off the GUI thread the result is null.
std::unique_ptr<BufferDC> GetDC(HWND hwnd) {
  Window* window = IsGuiThread() ? Window::FromHandle(hwnd) : nullptr;
  QWidget* widget = window ? window->Widget() : nullptr;
  if (!widget) return nullptr;
  BufferDC& buffer = window->BackBuffer();
  // The fill stays where the buffer is smaller than the widget: a buffer 100 wide in a widget 120
  // wide leaves 20 columns of it.
  auto dc = std::make_unique<BufferDC>(widget->width(), widget->height(), InitialFill(window->GetStyle(), window->GetExStyle()));
  dc->BitBlt(0, 0, buffer.Width(), buffer.Height(), buffer, 0, 0);
  return dc;
}

// Takes ownership of the dc, which is destroyed whatever the result; 0 means that nothing was
// copied.
int ReleaseDC(HWND hwnd, std::unique_ptr<BufferDC> dc) {
  Window* window = IsGuiThread() ? Window::FromHandle(hwnd) : nullptr;
  if (!window || !window->Widget() || !dc) return 0;
  BufferDC& buffer = window->BackBuffer();
  // The widget may have changed size since GetDC, so the buffer takes the current size before the
  // copy.
  buffer.Resize(window->Widget()->width(), window->Widget()->height());
  buffer.BitBlt(0, 0, buffer.Width(), buffer.Height(), *dc, 0, 0);
  window->Widget()->update();
  return 1;
}

}  // namespace plat::ui
