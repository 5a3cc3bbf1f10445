#pragma once

#include <xcb/xcb.h>

#include <string>

// Watches an X display's top-level windows being mapped (the root's substructure events),
// so that the map of a window started after Arm() is seen as it happens.
class WindowWatch {
 public:
  explicit WindowWatch(const std::string& display);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  // Drops the events seen so far.
  void Arm();
  // Waits up to timeoutMs for a window titled `title` of that width to be mapped; true when
  // it was.
  bool WaitForMap(const std::string& title, int width, int timeoutMs);

 private:
  bool Matches(xcb_window_t window, const std::string& title, int width);
  std::string Title(xcb_window_t window);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t netWmName_ = 0;
  xcb_atom_t utf8String_ = 0;
};
