#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QSize>
#include <vector>

#include "CaptionDrag.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Window.h"

namespace plat::ui {

class WindowWidget;

struct Window::State {
  WindowWidget* widget = nullptr;  // goes with deleteLater once the window is destroyed
  BufferDC buffer{0, 0};
  HWND owner = nullptr;     // the window a popup was created over
  bool trackLeave = false;  // a TME_LEAVE request waits
  QSize sentSize{-1, -1};   // last WM_SIZE / WM_MOVE, to send changes only
  QPoint sentPos{-100000, -100000};
  QPoint lastCursor;        // screen position of the last mouse input
  // While the window is disabled: the focus it held and where Qt moved it.
  QPointer<QWidget> focusHeld;
  QPointer<QWidget> focusMovedTo;
  std::vector<MSG> current;  // messages being handled, innermost last
  CaptionDrag drag;
};

// What the layer's own parts use of a window's inside.
struct WindowAccess {
  static Window::State& StateOf(Window& w) { return *w.state_; }
  static UINT ClassStyle(const Window& w) { return w.classStyle_; }
  static void SetStyles(Window& w, DWORD style, DWORD exStyle) {
    w.style_ = style;
    w.exStyle_ = exStyle;
  }
  // Through the window procedure (SendMessage to the own handle); 0 once destroyed.
  static LRESULT Send(Window& w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  static BOOL PreTranslate(Window& w, MSG* msg) { return w.PreTranslateMessage(msg); }
  static BOOL DialogKey(Window& w, const MSG& msg) { return w.TranslateDialogKey(msg); }
  // The widget went away under the window (its Qt parent was deleted): destroy the window.
  static void WidgetGone(Window& w);
  // WM_PAINT into the back buffer, sized to the widget first.
  static void Paint(Window& w);
  // The nearest window of this layer above w's widget, nullptr at the top.
  static Window* ParentOf(Window& w);
};

}  // namespace plat::ui
