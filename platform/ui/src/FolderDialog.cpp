#include "plat/ui/FolderDialog.h"

#include <QFileDialog>
#include <QString>

#include "plat/ui/FileDialogColumns.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/Window.h"

namespace plat::ui {

bool ChooseFolder(HWND owner, const std::wstring& title, std::wstring& folder) {
  Window* window = Window::FromHandle(owner);
  QFileDialog dialog(window != nullptr ? window->Widget() : nullptr, QString::fromStdWString(title),
                     QString::fromStdWString(folder));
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
