#include "SetDlg/CQtFolderChooser.h"

#include <QFileDialog>
#include <QString>

#include "plat/ui/Window.h"

bool CQtFolderChooser::ChooseFolder(plat::HWND owner, const std::wstring& title, std::wstring& folder) {
  plat::ui::Window* window = plat::ui::Window::FromHandle(owner);
  const QString picked = QFileDialog::getExistingDirectory(window != nullptr ? window->Widget() : nullptr,
                                                           QString::fromStdWString(title),
                                                           QString::fromStdWString(folder), QFileDialog::ShowDirsOnly);
  if (picked.isEmpty()) return false;
  folder = picked.toStdWString();
  return true;
}
