#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "X11Desktop.h"
#include "plat/ui/WindowApi.h"

namespace plat::ui {

namespace {

// The screen of DISPLAY (":1.2" → 2), 0 without one.
int ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  const char* dot = display != nullptr ? std::strrchr(display, '.') : nullptr;
  const char* colon = display != nullptr ? std::strrchr(display, ':') : nullptr;
  return dot != nullptr && colon != nullptr && dot > colon ? std::atoi(dot + 1) : 0;
}

xcb_atom_t ManagerSelection(xcb_connection_t* connection) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(ScreenNumber());
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The window's ancestor that is a child of the root: the window manager's frame of a
// managed window, the window itself otherwise.
xcb_window_t TopAncestor(xcb_connection_t* connection, xcb_window_t window) {
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree == nullptr) return window;
    const bool top = tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (top) return window;
    window = parent;
  }
}

// The X window shown for a top-level widget now: its window handle's, which a change of
// window flags makes anew (the widget's own id may name the one before).
xcb_window_t NativeWindow(QWidget& widget) {
  const QWindow* handle = widget.windowHandle();
  return static_cast<xcb_window_t>(handle != nullptr ? handle->winId() : widget.winId());
}

}  // namespace

bool CompositorRuns() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return true;
  static const xcb_atom_t selection = ManagerSelection(connection);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
  std::free(reply);
  return owned;
}

bool StackBelowOnX11(QWidget& widget, QWidget& other) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || !widget.isWindow() || !other.isWindow()) return false;
  const xcb_window_t self = TopAncestor(connection, NativeWindow(widget));
  const xcb_window_t sibling = TopAncestor(connection, NativeWindow(other));
  const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
  xcb_configure_window(connection, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  xcb_flush(connection);
  return true;
}

}  // namespace plat::ui
