#pragma once

class QWidget;

namespace plat::ui {

// Deletion of the widgets of destroyed windows. A bare deleteLater called inside a nested
// loop (a modal dialog run from a handler) deletes the widget in that loop, while an event
// handler of it or of one of its children may still be on the stack below. So the widgets
// wait until the GUI thread has left every event it was dispatching. GUI thread only.
class WidgetRelease {
 public:
  // Hands the widget to deleteLater now, or once the outermost event dispatch has ended.
  static void Release(QWidget* widget);

  // Brackets one event dispatch (the application's notify).
  class Dispatch {
   public:
    Dispatch();
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
  };
};

}  // namespace plat::ui
