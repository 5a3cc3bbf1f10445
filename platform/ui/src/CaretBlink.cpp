#include "CaretBlink.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace plat::ui {

CaretBlink::CaretBlink(int blinkMs) : flashMs_(QGuiApplication::styleHints()->cursorFlashTime()) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(blinkMs);
  // A flash time of 0 shows the caret without blinking; the fields take the change at once.
  QObject::connect(&quiet_, &QTimer::timeout, [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
  quiet_.start();
}

void CaretBlink::Input() {
  if (flashMs_ == 0) return;
  if (QGuiApplication::styleHints()->cursorFlashTime() != flashMs_) {
    QGuiApplication::styleHints()->setCursorFlashTime(flashMs_);
  }
  quiet_.start();
}

void CaretBlink::SetBlinkMs(int ms) {
  quiet_.setInterval(ms);
  Input();
}

}  // namespace plat::ui
