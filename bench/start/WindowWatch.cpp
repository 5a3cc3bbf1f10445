/*
 * Waits for one particular X window to appear. The constructor connects and asks the root window
 * for substructure events, Arm empties the event queue, and WaitForMap reads events until a map
 * notification names a window that Matches accepts. Arm and WaitForMap use the connection without
 * testing it, so Connected must be true before either is called.
 */
#include "WindowWatch.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

WindowWatch::WindowWatch(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  // xcb_connect reports failure through an error object, not null, and that object still has to be
  // released. connection_ stays null here, so the destructor does not disconnect a second time.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return;
  }
  connection_ = connection;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  netWmName_ = Atom(connection_, "_NET_WM_NAME");
  utf8String_ = Atom(connection_, "UTF8_STRING");
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

WindowWatch::~WindowWatch() {
  if (connection_) xcb_disconnect(connection_);
}

void WindowWatch::Arm() {
  // A round trip: every event the server sent before it has arrived once it returns.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
}

bool WindowWatch::WaitForMap(const std::string& title, int width, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The queue is emptied before poll sleeps: the round trips in Matches can pull events off the
    // socket into xcb's own queue, where poll would not see them.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The top bit marks an event sent by another client, so it is masked off: 0x93 and 0x13 both
      // count as a map.
      const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
      const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      std::free(event);
      if (mapped && Matches(window, title, width)) return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Less than a whole millisecond left truncates to 0 and ends the wait. A poll that wakes early
    // only leads back here, with the remaining time worked out anew.
    if (left <= 0 || xcb_connection_has_error(connection_) != 0) return false;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left));
  }
}

bool WindowWatch::Matches(xcb_window_t window, const std::string& title, int width) {
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &std::free);
  // A window destroyed since its event gives no geometry and simply does not match. The width is
  // compared first, so the title's round trip is made only for windows of the right width.
  return geometry && geometry->width == width && Title(window) == title;
}

std::string WindowWatch::Title(xcb_window_t window) {
  // The length is in units of four bytes, so at most 1024 bytes of a title are read.
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, netWmName_, utf8String_, 0, 256),
                             nullptr),
      &std::free);
  if (!reply) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}
