/*
 * Draws share links as rows of a name, three counts and a time. The columns and the notice picture
 * are set up once at construction; after that Paint draws the list and, if the flag is set, the
 * notice over it.
 */
#include "FileView/COutLinkDrawListView.h"

#include "Cache/CacheLinkItem.h"
#include "FileView/FileViewPictures.h"
#include "mfcctrl/Draw/ImageLoad.h"

COutLinkDrawListView::COutLinkDrawListView() : COutLinkDrawListView(file_view::RunningProgramDir()) {}

COutLinkDrawListView::COutLinkDrawListView(const std::wstring& programDir)
    : CDrawListBase(programDir), programDir_(programDir) {
  // Added in the order of the Column enum, which DrawItem's loop counts through.
  AddColumn(L"文件名", ListMetrics::kLeftMargin + 200, 0, true);
  AddColumn(L"浏览次数", 125, 5, true);
  AddColumn(L"下载次数", 125, 6, true);
  AddColumn(L"转存次数", 125, 7, true);
  AddColumn(L"分享时间", 125, 8, true);
  PlaceColumns();
  const std::wstring copied = file_view::ProgramPicture(programDir_, file_view::kLinkCopiedPicture);
  if (!copied.empty()) LoadImageFromFile(copied, &copiedPicture_);
}

void COutLinkDrawListView::Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) {
  // The list goes first so that the notice lies on top of the rows.
  CDrawListBase::Paint(clientWidth, clientHeight, sx, sy, dc);
  if (linkCopied_ == 0 || copiedPicture_.IsNull()) return;
  // The scroll offsets are left out so the notice stays put while the list scrolls: a client of
  // 800 by 600 gives (295, 540).
  dc.DrawImage(copiedPicture_, (clientWidth - kCopiedNoticeWidth) / 2, clientHeight - kCopiedNoticeBottom);
}

void COutLinkDrawListView::DrawItem(DC& dc, int index, int left, int top, int, int bottom) {
  // A missing item and an item of another type both give null here, and the row stays blank.
  const auto* link = dynamic_cast<const CacheLinkItem*>(ItemAt(index));
  if (link == nullptr) return;
  DrawRowIcon(dc, index, left, top);
  RECT cell{left, top, left + Columns().At(kNameColumn).width, bottom};
  DrawNameColumn(dc, index, cell);
  dc.SetTextColor(kDetailColour);
  const int counts[] = {link->BrowseCount, link->DownloadCount, link->SaveCount};
  // The counts are in column order: kSaveColumn is 3, less kBrowseColumn gives index 2. The share
  // time would be index 3, past the end, hence its own branch.
  for (int column = kBrowseColumn; column <= kShareTimeColumn; ++column) {
    cell = CellAfter(cell, column);
    if (column == kShareTimeColumn) {
      DrawTimeText(dc, link->CreateTime, cell);
    } else {
      DrawCountColumn(dc, counts[column - kBrowseColumn], cell);
    }
  }
}

bool COutLinkDrawListView::DrawEmptyImage(DC& dc, int width, int height) {
  SetEmptyImagePath(file_view::ProgramPicture(programDir_, file_view::kEmptyLinksPicture));
  CDrawListBase::DrawEmptyImage(dc, width, height);
  return true;
}
