/*
 * Installs itself as event filter on one line edit at a time and runs a callback on Backspace
 * while the text is empty.
 */
#include "ShareDialogs/EmptyFieldBackspace.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

EmptyFieldBackspace::~EmptyFieldBackspace() {
  if (edit_) edit_->removeEventFilter(this);
}

void EmptyFieldBackspace::Watch(QWidget* window, int x, int y) {
  auto* edit = window != nullptr ? qobject_cast<QLineEdit*>(window->childAt(x, y)) : nullptr;
  if (edit == nullptr || edit == edit_.data()) return;
  if (edit_) edit_->removeEventFilter(this);
  edit_ = edit;
  edit->installEventFilter(this);
}

bool EmptyFieldBackspace::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_.data() || event->type() != QEvent::KeyPress) return false;
  const auto* edit = static_cast<QLineEdit*>(edit_.data());
  // The filter sees the key before the edit does, so a Backspace that deletes the last character
  // still finds text and is not reported.
  if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace && edit->text().isEmpty() && onBackspace_) {
    onBackspace_();
  }
  return false;
}
