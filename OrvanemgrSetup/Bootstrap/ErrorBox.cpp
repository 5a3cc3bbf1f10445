/*
 * Writes the message to standard error in every case, then shows it in a warning box if the
 * environment points to a display.
 */
#include "Bootstrap/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty does not count.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

void ShowSetupErrorBox(const std::wstring& caption, const std::wstring& text) {
  const QString message = QString::fromStdWString(text);
  std::fprintf(stderr, "%s\n", message.toUtf8().constData());
  // Checked first because QApplication aborts the process when it finds no usable display.
  if (!HasDisplay()) return;
  // QApplication keeps references to argc and argv, so they must outlive it.
  int argc = 1;
  char name[] = "OrvanemgrSetup";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QMessageBox::warning(nullptr, QString::fromStdWString(caption), message, QMessageBox::Ok);
}
