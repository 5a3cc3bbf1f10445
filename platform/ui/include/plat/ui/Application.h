#pragma once

#include <memory>

#include "plat/Export.h"

class QApplication;

namespace plat::ui {

class MessageBinding;

// The application object of a UI program: makes the QApplication on the calling thread,
// which becomes the GUI thread, and binds plat::msg to it. One per process. Its
// QApplication brackets every event dispatch, so that the widget of a window destroyed
// inside a nested loop is deleted only once the handlers below that loop have returned.
// The caret of a focused text field blinks for 10 s after the last key, click or focus
// change, then stays shown without blinking until the next one.
class ORVANE_EXPORT Application {
 public:
  // argc and argv must outlive the object (Qt keeps them).
  Application(int& argc, char** argv);
  ~Application();  // removes the binding, then ends the QApplication
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs Qt's loop until WM_QUIT (PostQuitMessage on the GUI thread) or QApplication's own
  // exit; answers the exit code.
  int Run();
  bool Bound() const;
  // For tests: the caret blinks that long after input (10 s unless told), from now on.
  static void SetCaretBlinkMs(int ms);

 private:
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<MessageBinding> binding_;
};

}  // namespace plat::ui
