#include "plat/ui/FolderDialog.h"

#include <QFileDialog>
#include <QString>

#include "plat/ui/Window.h"

namespace plat::ui {

bool ChooseFolder(HWND owner, const std::wstring& title, std::wstring& folder) {
  Window* window = Window::FromHandle(owner);
  const QString picked = QFileDialog::getExistingDirectory(window != nullptr ? window->Widget() : nullptr,
                                                           QString::fromStdWString(title),
                                                           QString::fromStdWString(folder), QFileDialog::ShowDirsOnly);
  if (picked.isEmpty()) return false;
  folder = picked.toStdWString();
  return true;
}

}  // namespace plat::ui
