/*
 * Runs the same benchmark steps on a stock QListView, as the yardstick for the file view. The
 * constructor fills a model whose items share one icon, and fixes the settings that hold in both
 * modes. ShowList or ShowIcons then chooses the mode and grid, and Frame renders the whole widget
 * into one reused image.
 */
#include "QtView.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

QtView::QtView(const std::vector<BenchItem>& items, int width, int height, const QFont& font)
    : shot_(width, height, QImage::Format_ARGB32_Premultiplied) {
  // Filled once here, as our side's buffer is when it is made: neither first frame pays for
  // faulting in the fresh memory of the benchmark's own image.
  shot_.fill(Qt::white);
  const QIcon icon(QPixmap::fromImage(BenchPicture(48)));
  for (const BenchItem& item : items) {
    model_.appendRow(new QStandardItem(icon, QString::fromStdWString(item.name)));
  }
  view_.setFont(font);
  view_.setUniformItemSizes(true);
  view_.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_.setModel(&model_);
  view_.resize(width, height);
}

void QtView::Show() {
  view_.show();
  QCoreApplication::processEvents();
}

// Before the first show the viewport does not have its final width, so it is worked out: 1000 wide
// with a frame of 1 and a bar of 16 gives 1000 - 2 - 16 = 982.
int QtView::RowWidth() const {
  if (view_.isVisible()) return view_.viewport()->width();
  return view_.width() - 2 * view_.frameWidth() - view_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void QtView::ShowList(int rowHeight) {
  view_.setViewMode(QListView::ListMode);
  view_.setIconSize(QSize(16, 16));
  view_.setGridSize(QSize(RowWidth(), rowHeight));
  view_.doItemsLayout();
}

void QtView::ShowIcons(int columnPitch, int rowPitch) {
  view_.setViewMode(QListView::IconMode);
  view_.setMovement(QListView::Static);
  view_.setResizeMode(QListView::Adjust);
  view_.setIconSize(QSize(48, 48));
  view_.setGridSize(QSize(columnPitch, rowPitch));
  view_.doItemsLayout();
}

void QtView::ScrollTo(ScrollPlace place) {
  QScrollBar* bar = view_.verticalScrollBar();
  // The offset is taken within the bar's range and then added to its minimum, which need not be 0;
  // a range of 4001 gives 2000 for the middle.
  const int range = bar->maximum() - bar->minimum();
  const int offset = place == ScrollPlace::kTop ? 0 : place == ScrollPlace::kMiddle ? range / 2 : range;
  bar->setValue(bar->minimum() + offset);
}

void QtView::Frame() {
  shot_.fill(Qt::white);
  view_.render(&shot_);
}

void QtView::SelectAll() { view_.selectAll(); }

void QtView::ClearSelection() { view_.clearSelection(); }

void QtView::SortByName(bool descending) { model_.sort(0, descending ? Qt::DescendingOrder : Qt::AscendingOrder); }
