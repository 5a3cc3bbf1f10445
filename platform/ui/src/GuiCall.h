#pragma once

#include <QWidget>

#include "plat/ui/MessageBinding.h"
#include "plat/ui/Window.h"

namespace plat::ui {

// Runs fn on the GUI thread with the live window and its widget; fail when the handle is
// not a live window of this layer (or it has no widget) or no binding is active.
template <class R, class F>
R WithWindow(HWND hwnd, R fail, F fn) {
  R result = fail;
  CallOnGuiThread([&] {
    Window* window = Window::FromHandle(hwnd);
    if (window && window->Widget()) result = fn(*window, *window->Widget());
  });
  return result;
}

// Runs fn on the GUI thread; fail when no binding is active.
template <class R, class F>
R OnGuiThread(R fail, F fn) {
  R result = fail;
  CallOnGuiThread([&] { result = fn(); });
  return result;
}

}  // namespace plat::ui
