#include "plat/ui/FolderDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>

#include "plat/ui/FileDialogColumns.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/Window.h"

namespace plat::ui {

// A folder that is not made yet (the first download's preset one) would leave the chooser
// with nothing to accept: it opens at the nearest folder above that exists.
std::wstring ChooserStart(const std::wstring& folder) {
  QString path = QDir::cleanPath(QString::fromStdWString(folder));
  while (!path.isEmpty() && !QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    path = parent == path ? QString() : parent;
  }
  return (path.isEmpty() ? QDir::homePath() : path).toStdWString();
}

bool ChooseFolder(HWND owner, const std::wstring& title, std::wstring& folder) {
  Window* window = Window::FromHandle(owner);
  QFileDialog dialog(window != nullptr ? window->Widget() : nullptr, QString::fromStdWString(title),
                     QString::fromStdWString(ChooserStart(folder)));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  ShowWholeColumns(dialog);
  WakeEventLoop();
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString picked = dialog.selectedFiles().front();
  if (picked.isEmpty()) return false;
  folder = picked.toStdWString();
  return true;
}

}  // namespace plat::ui
