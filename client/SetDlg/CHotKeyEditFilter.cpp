/*
 * Takes the key events of one watched edit and hands them to a callback as key codes with
 * modifiers. Between Watch and Stop, Qt calls eventFilter before the widget sees an event.
 */
#include "SetDlg/CHotKeyEditFilter.h"

#include <QKeyEvent>
#include <QWidget>
#include <cwchar>

#include "SetDlg/HotKeyCapture.h"

namespace {

constexpr unsigned kNumPad0 = 0x60;
// The digits' shifted symbols on a US layout, from '0' to '9'.
constexpr wchar_t kShiftedDigits[] = L")!@#$%^&*(";

bool PassesOn(int key) {
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
         key == Qt::Key_Escape;
}

}  // namespace

void CHotKeyEditFilter::Watch(QWidget* edit) {
  // The former widget gives up the filter first, so it sits on one widget at a time.
  Stop();
  edit_ = edit;
  if (edit != nullptr) edit->installEventFilter(this);
}

void CHotKeyEditFilter::Stop() {
  if (edit_) edit_->removeEventFilter(this);
  edit_ = nullptr;
}

unsigned CHotKeyEditFilter::VirtualKey(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    const unsigned digit = static_cast<unsigned>(qtKey - Qt::Key_0);
    return keypad ? kNumPad0 + digit : '0' + digit;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + static_cast<unsigned>(qtKey - Qt::Key_A);
  // Zero is kept out because wcschr would match the string's terminator. Shift+3 arrives as #,
  // found at index 3, and gives '3'.
  if (qtKey > 0 && qtKey < 0x80 && !keypad) {
    if (const wchar_t* at = std::wcschr(kShiftedDigits, static_cast<wchar_t>(qtKey)))
      return '0' + static_cast<unsigned>(at - kShiftedDigits);
  }
  return 0;
}

bool CHotKeyEditFilter::eventFilter(QObject* watched, QEvent* event) {
  const bool down = event->type() == QEvent::KeyPress;
  if (watched != edit_.data() || (!down && event->type() != QEvent::KeyRelease)) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (PassesOn(key->key())) return false;
  const Qt::KeyboardModifiers held = key->modifiers();
  const unsigned modifiers = HotKeyCapture::Modifiers(held.testFlag(Qt::ControlModifier), held.testFlag(Qt::AltModifier),
                                                      held.testFlag(Qt::ShiftModifier));
  // Keys without a code are reported too, as 0, so the receiver still learns which modifiers are
  // held.
  if (onKey_) onKey_(down, VirtualKey(key->key(), held.testFlag(Qt::KeypadModifier)), modifiers);
  // True keeps the event from the edit, which therefore types nothing itself.
  return true;
}
