/*
 * Runs one plain window in a Qt event loop, blocking until the loop ends.
 */
#include "BareWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace idlebench {

int RunBareWindow(int argc, char** argv, bool withEdit) {
  QApplication app(argc, argv);
  // Declared after app, so it is destroyed first: widgets must not outlive the QApplication.
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(900, 600);
  if (withEdit) {
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addStretch();
    edit->setFocus();
  }
  window.show();
  window.activateWindow();
  return QApplication::exec();
}

}  // namespace idlebench
