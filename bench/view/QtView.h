#pragma once

#include <QImage>
#include <QListView>
#include <QStandardItemModel>
#include <vector>

#include "BenchItems.h"

// The reference: Qt's QListView over a QStandardItemModel of the same names and pictures,
// uniform item sizes on the same pitches as the file view's, rendered whole into an image
// of the same size (QWidget::render).
class QtView {
 public:
  QtView(const std::vector<BenchItem>& items, int width, int height, const QFont& font);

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
  QStandardItemModel model_;
  QListView view_;
  QImage shot_;
};
