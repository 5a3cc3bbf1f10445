#include "UploadPicker/OpenFilePicker.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "plat/ui/FileDialogColumns.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/Window.h"

namespace {

QWidget* OwnerWidget(plat::HWND owner) {
  plat::ui::Window* window = plat::ui::Window::FromHandle(owner);
  return window != nullptr ? window->Widget() : nullptr;
}

}  // namespace

OpenFilePicker::OpenFilePicker(plat::HWND owner, const std::wstring& startFolder)
    : dialog_(std::make_unique<QFileDialog>(OwnerWidget(owner))) {
  QFileDialog& dialog = *dialog_;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Every name: a "*.*" pattern would hide the names without a dot.
  dialog.setNameFilter(QStringLiteral("所有内容(*)"));
  dialog.setWindowTitle(QStringLiteral("选择上传的内容"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("上传"));
  dialog.setDirectory(startFolder.empty() ? QDir::homePath() : QString::fromStdWString(startFolder));
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  plat::ui::ShowWholeColumns(dialog);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (buttons == nullptr) return;
  QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this] { OnUpload(); });
  // The dialog names its button "Open" and may disable it while folders are selected or a
  // folder is typed: it stays "上传", and usable while anything is selected or typed.
  auto* files = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (files == nullptr || files->selectionModel() == nullptr || name == nullptr) return;
  // Enter in the name field accepts the dialog directly, which opens a selected folder.
  QObject::disconnect(name, &QLineEdit::returnPressed, &dialog, nullptr);
  QObject::connect(name, &QLineEdit::returnPressed, &dialog, [this] { OnUpload(); });
  const auto keepLabel = [buttons, files, name] {
    for (QAbstractButton* button : buttons->buttons()) {
      if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole) continue;
      button->setText(QStringLiteral("上传"));
      if (files->selectionModel()->hasSelection() || !name->text().isEmpty()) button->setEnabled(true);
    }
  };
  QObject::connect(files->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, keepLabel);
  QObject::connect(name, &QLineEdit::textChanged, &dialog, keepLabel);
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, keepLabel);
}

OpenFilePicker::~OpenFilePicker() = default;

bool OpenFilePicker::Run() {
  plat::ui::WakeEventLoop();
  const bool accepted = dialog_->exec() == QDialog::Accepted;
  if (accepted && !done_) TakeDialogChoice();
  return (accepted || done_) && !result_.empty();
}

// The selected rows of the dialog's file view, in the view's order.
std::vector<std::wstring> OpenFilePicker::SelectedPaths() const {
  auto* files = dialog_->findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (files == nullptr || files->selectionModel() == nullptr) return {};
  QModelIndexList rows;
  for (const QModelIndex& index : files->selectionModel()->selectedIndexes())
    if (index.column() == 0) rows.push_back(index);
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::wstring> paths;
  for (const QModelIndex& row : rows)
    paths.push_back(row.data(QFileSystemModel::FilePathRole).toString().toStdWString());
  return paths;
}

void OpenFilePicker::OnUpload() {
  // The Enter that ended the dialog may still reach its default button.
  if (!dialog_->isVisible()) return;
  auto* name = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = name != nullptr ? name->text().trimmed() : QString();
  // A typed folder path is opened, as the dialog does for a drive.
  if (typed.startsWith(QLatin1Char('/')) && QFileInfo(typed).isDir()) {
    dialog_->setDirectory(typed);
    name->clear();
    return;
  }
  std::vector<std::wstring> selected = SelectedPaths();
  const bool oneFolder = selected.size() == 1 && QFileInfo(QString::fromStdWString(selected[0])).isDir();
  if (oneFolder || selected.size() > 1) {
    Finish(std::move(selected));
    return;
  }
  static_cast<QDialog&>(*dialog_).accept();
}

void OpenFilePicker::Finish(std::vector<std::wstring> paths) {
  result_ = std::move(paths);
  done_ = true;
  static_cast<QDialog&>(*dialog_).done(QDialog::Accepted);
}

void OpenFilePicker::TakeDialogChoice() {
  result_.clear();
  for (const QString& file : dialog_->selectedFiles()) {
    if (!file.isEmpty()) result_.push_back(file.toStdWString());
  }
}
