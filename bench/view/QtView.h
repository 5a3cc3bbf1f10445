#pragma once

#include <QImage>
#include <QListView>
#include <QStandardItemModel>
#include <vector>

#include "BenchItems.h"

// The reference: Qt's QListView over a QStandardItemModel of the same names and pictures,
// uniform item sizes on the same pitches as the file view's, rendered whole into an image
// of the same size (QWidget::render). Made hidden: Show shows it.
class QtView {
 public:
  QtView(const std::vector<BenchItem>& items, int width, int height, const QFont& font);

  // Shows the view and lets Qt handle what the show posted.
  void Show();
  // List mode with rows of that height, or icon mode on a grid of those pitches; every
  // item laid out.
  void ShowList(int rowHeight);
  void ShowIcons(int columnPitch, int rowPitch);
  void ScrollTo(ScrollPlace place);
  void Frame();
  void SelectAll();
  void ClearSelection();
  void SortByName(bool descending);

 private:
  // The width of the list's rows: the viewport's, also before the first show.
  int RowWidth() const;

  QStandardItemModel model_;
  QListView view_;
  QImage shot_;
};
