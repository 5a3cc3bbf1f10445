/*
 * Types text into a widget by sending it a key press and release for each wchar_t in turn; the key
 * code is unknown, so the character travels only as event text.
 */
#include "support/UiTyping.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace support {

void TypeText(QWidget* widget, const std::wstring& text) {
  for (wchar_t c : text) {
    const QString typed = QString::fromStdWString(std::wstring(1, c));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(widget, &release);
  }
}

}  // namespace support
