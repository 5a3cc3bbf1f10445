#pragma once

#include <QTimer>

namespace plat::ui {

// The caret of a focused text field blinks for kBlinkMs after the last key, click or focus
// change and then stays shown, as desktops let it: a field that waits for the user does not
// wake the program twice a second. Made, told and destroyed on the GUI thread.
class CaretBlink {
 public:
  static constexpr int kBlinkMs = 10000;

  explicit CaretBlink(int blinkMs = kBlinkMs);
  CaretBlink(const CaretBlink&) = delete;
  CaretBlink& operator=(const CaretBlink&) = delete;

  // Input came: the caret blinks again for its time.
  void Input();
  // Another time to blink for (tests), counted from now.
  void SetBlinkMs(int ms);

 private:
  const int flashMs_;  // the desktop's blink period
  QTimer quiet_;
};

}  // namespace plat::ui
