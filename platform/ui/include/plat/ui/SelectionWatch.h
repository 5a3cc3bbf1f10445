#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plat/Export.h"

namespace plat::ui {

// Calls a function each time the owner of an X11 selection of the display's screen changes,
// from the X server's XFixes notices (a new owner, or the owner's window or client gone), so
// nobody has to look at the selection again and again. Made, called and destroyed on the GUI
// thread.
class ORVANE_EXPORT SelectionWatch {
 public:
  // prefix: the selection's name without the screen's number ("_NET_SYSTEM_TRAY_S" watches
  // "_NET_SYSTEM_TRAY_S0" on screen 0). Watches nothing on a display that is no X11 one or
  // without XFixes.
  SelectionWatch(const std::string& prefix, std::function<void()> changed);
  ~SelectionWatch();
  SelectionWatch(const SelectionWatch&) = delete;
  SelectionWatch& operator=(const SelectionWatch&) = delete;

  bool Watching() const;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace plat::ui
