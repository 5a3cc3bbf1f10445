/*
 * Gives the size, type and date columns of Qt's file dialog the width their contents need and
 * leaves the rest to the name.
 */
#include "plat/ui/FileDialogColumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace plat::ui {

namespace {

constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

}  // namespace

void ShowWholeColumns(QFileDialog& dialog) {
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (details == nullptr) return;
  QHeaderView* header = details->header();
  // Otherwise the date column, being last, would take spare width from the name.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

}  // namespace plat::ui
