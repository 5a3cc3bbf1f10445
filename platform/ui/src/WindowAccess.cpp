/*
 * Lets the layer's other parts reach into a window: they send messages through its procedure,
 * paint its back buffer, end it when its widget is gone and find the nearest ancestor window.
 */
#include <QWidget>

#include "WindowFlags.h"
#include "WindowState.h"
#include "WindowWidget.h"
#include "plat/msg/Messaging.h"

namespace plat::ui {

LRESULT WindowAccess::Send(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  return w.hwnd_ ? SendMessage(w.hwnd_, message, wParam, lParam) : 0;
}

void WindowAccess::WidgetGone(Window& w) {
  // Cleared before DestroyWindow, so that nothing run by the destruction reaches the dead widget
  // through the state.
  w.state_->widget = nullptr;
  w.DestroyWindow();
}

void WindowAccess::Paint(Window& w) {
  Window::State& s = *w.state_;
  if (!s.widget) return;
  const QSize size = s.widget->size();
  if (s.buffer.Width() != size.width() || s.buffer.Height() != size.height()) {
    s.buffer.Resize(size.width(), size.height(), InitialFill(w.style_, w.exStyle_));
  }
  s.buffer.Reset();
  Send(w, WM_PAINT);
}

Window* WindowAccess::ParentOf(Window& w) {
  QWidget* widget = w.state_->widget;
  for (QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget()) {
    auto* window = dynamic_cast<WindowWidget*>(p);
    if (window && window->Owner()) return window->Owner();
  }
  return nullptr;
}

}  // namespace plat::ui
