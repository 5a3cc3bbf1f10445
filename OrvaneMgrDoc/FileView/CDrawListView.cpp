/*
 * Registers four columns and draws each row from left to right, every cell after the name being
 * placed from the one before it. The location cell is drawn only when ShowsLocation says so.
 */
#include "FileView/CDrawListView.h"

#include "Cache/CacheItem.h"
#include "FileView/FileViewPictures.h"
#include "FileView/LocationText.h"

CDrawListView::CDrawListView() : CDrawListView(file_view::RunningProgramDir()) {}

CDrawListView::CDrawListView(const std::wstring& programDir) : CDrawListBase(programDir), programDir_(programDir) {
  SetShowTransfer(1);
  SetShareBadges(1);
  // The order has to follow the Column enum, whose values DrawItem uses to look the columns up.
  AddColumn(L"文件名", ListMetrics::kLeftMargin + 300, 0, true);
  AddColumn(L"文件位置", 180, 3, false);
  AddColumn(L"大小", 100, 1, true);
  AddColumn(L"修改时间", 130, 2, true);
  PlaceColumns();
}

void CDrawListView::DrawItem(DC& dc, int index, int left, int top, int, int bottom) {
  const CacheItem* item = ItemAt(index);
  if (item == nullptr) return;
  DrawRowIcon(dc, index, left, top);
  RECT cell{left, top, left + Columns().At(kNameColumn).width, bottom};
  DrawNameColumn(dc, index, cell);
  dc.SetTextColor(kDetailColour);
  // When this is skipped, cell is still the name cell, so the size cell follows the name directly.
  if (ShowsLocation()) {
    cell = CellAfter(cell, kLocationColumn);
    // Only the text's rectangle is narrowed; cell keeps its full width for the next column to
    // start from.
    RECT text{cell.left, cell.top, cell.right - Metrics().halfLine, cell.bottom};
    dc.DrawText(file_view::LocationText(*item), &text, rowTextFormat_);
  }
  cell = CellAfter(cell, kSizeColumn);
  DrawSizeColumn(dc, index, cell);
  cell = CellAfter(cell, kTimeColumn);
  DrawTimeColumn(dc, index, cell);
  // The transfer state is not a registered column but a strip of kStateWidth to the right of the
  // time cell.
  DrawStateColumn(dc, index, {cell.right, top, cell.right + kStateWidth, bottom});
}

bool CDrawListView::DrawEmptyImage(DC& dc, int width, int height) {
  SetEmptyImagePath(file_view::EmptyFilesPicture(programDir_, searchMode_, locationColumn_));
  return CDrawListBase::DrawEmptyImage(dc, width, height);
}
