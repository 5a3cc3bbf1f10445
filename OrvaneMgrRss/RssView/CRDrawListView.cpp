/*
 * Draws the detail list of a published folder, cell by cell from left to right, each cell placed
 * from the one before it.
 */
#include "RssView/CRDrawListView.h"

#include "Cache/CacheItem.h"
#include "RssView/RssPictures.h"

CRDrawListView::CRDrawListView(const std::wstring& programDir) : CDrawListBase(programDir), programDir_(programDir) {
  SetShowTransfer(1);
  // The columns are added in the order of the Column values, which DrawItem uses as indexes to
  // look up widths.
  AddColumn(L"文件名", ListMetrics::kLeftMargin + 320, 0, true);
  AddColumn(L"大小", 130, 1, true);
  AddColumn(L"修改时间", 120, 2, true);
  PlaceColumns();
  SetSortColumn(this, 0, 2);
}

void CRDrawListView::DrawItem(DC& dc, int index, int left, int top, int, int bottom) {
  // An index without an item draws nothing, so the cell code below can rely on one.
  if (ItemAt(index) == nullptr) return;
  DrawRowIcon(dc, index, left, top);
  RECT cell{left, top, left + Columns().At(kNameColumn).width, bottom};
  DrawNameColumn(dc, index, cell);
  dc.SetTextColor(kDetailColour);
  cell = CellAfter(cell, kSizeColumn);
  DrawSizeColumn(dc, index, cell);
  cell = CellAfter(cell, kTimeColumn);
  DrawTimeColumn(dc, index, cell);
  DrawStateColumn(dc, index, {cell.right, top, cell.right + kStateWidth, bottom});
}

bool CRDrawListView::DrawEmptyImage(DC& dc, int width, int height) {
  SetEmptyImagePath(RssEmptyFolderPicture(programDir_));
  return CDrawListBase::DrawEmptyImage(dc, width, height);
}
