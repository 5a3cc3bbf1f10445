/*
 * Runs Qt's folder dialog with its open button tied to the backup folder check. Highlighting an
 * entry or entering a directory switches the button through Check, and accept() tests the
 * selection once more before the dialog may close. ChooseBackupFolder runs the dialog and passes
 * the accepted selection through RealBackupFolder.
 */
#include "AutoBackupDlg/QtBackupFolderChooser.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "AutoBackupDlg/BackupFolderCheck.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/FileDialogColumns.h"
#include "plat/ui/FolderDialog.h"
#include "plat/ui/Window.h"

namespace {

class BackupFolderDialog final : public QFileDialog {
 public:
  BackupFolderDialog(QWidget* parent, const QString& start) : QFileDialog(parent, QStringLiteral("选择要备份的本地文件夹"), start) {
    // The button box Check looks for belongs to Qt's own dialog; a native one would leave the
    // button out of reach.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    connect(this, &QFileDialog::currentChanged, this, &BackupFolderDialog::Check);
    connect(this, &QFileDialog::directoryEntered, this, &BackupFolderDialog::Check);
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    // Not calling the base accept() keeps the dialog open, so the user can pick again.
    if (chosen.size() == 1 && Allowed(chosen.front())) QFileDialog::accept();
  }

 private:
  static bool Allowed(const QString& path) {
    return IsBackupFolderAllowed(path.toStdWString(), plat::FromUtf8(plat::DesktopDir()));
  }
  void Check(const QString& path) {
    auto* box = findChild<QDialogButtonBox*>();
    QPushButton* open = box != nullptr ? box->button(QDialogButtonBox::Open) : nullptr;
    if (open != nullptr) open->setEnabled(Allowed(path));
  }
};

}  // namespace

bool ChooseBackupFolder(plat::HWND owner, std::wstring& folder) {
  plat::ui::Window* window = plat::ui::Window::FromHandle(owner);
  BackupFolderDialog dialog(window != nullptr ? window->Widget() : nullptr,
                            QString::fromStdWString(plat::ui::ChooserStart(folder)));
  plat::ui::ShowWholeColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  folder = RealBackupFolder(dialog.selectedFiles().front().toStdWString());
  return true;
}
