/*
 * Answers a modal file dialog from a 10 ms timer: notes its title and folder, then picks the path,
 * or cancels when the path is empty. The timer stops at the first dialog found.
 */
#include "support/NextFileChooser.h"

#include <QApplication>
#include <QFileDialog>

namespace support {

NextFileChooser::NextFileChooser(std::string pick) : pick_(std::move(pick)) {
  poll_.setInterval(10);
  QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
}

void NextFileChooser::Answer() {
  auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (chooser == nullptr) return;
  poll_.stop();
  title_ = chooser->windowTitle();
  start_ = chooser->directory().absolutePath();
  if (pick_.empty()) {
    chooser->reject();
    return;
  }
  chooser->setDirectory(QString::fromStdString(pick_));
  chooser->selectFile(QString::fromStdString(pick_));
  // QFileDialog makes accept protected; it is public in QDialog.
  static_cast<QDialog*>(chooser)->accept();
}

}  // namespace support
