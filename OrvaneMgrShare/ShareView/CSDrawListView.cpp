/*
 * Lays out and draws the rows of the share list. The root flag, the shown folder and the cache
 * type together decide whether a row shows the sharer and share time or just the item's own time.
 * Cells are placed left to right, each from the one before.
 */
#include "ShareView/CSDrawListView.h"

#include <utility>

#include "Cache/CacheItem.h"
#include "Cache/CacheType.h"
#include "Cache/Manager/CCacheManager.h"
#include "ShareView/SharePictures.h"
#include "ShareView/ShareSorts.h"
#include "mfcctrl/View/CDataManager.h"

namespace {

constexpr int kBadgeGap = 35;
constexpr int kBadgeWidth = 31;
constexpr int kBadgeFromRight = 41;
constexpr int kBadgeDown = 5;

}  // namespace

CSDrawListView::CSDrawListView(const std::wstring& programDir, SharerLookup sharers)
    : CDrawListBase(programDir), programDir_(programDir), sharers_(std::move(sharers)) {
  SetShowTransfer(1);
  // The order must match the Column enum, whose values index these columns.
  AddColumn(L"文件名", ListMetrics::kLeftMargin + 270, kShareSortName, true);
  AddColumn(L"分享者", 100, kShareSortSharer, true);
  AddColumn(L"大小", 90, 1, true);
  AddColumn(L"分享时间", 120, kShareSortShareTime, true);
  PlaceColumns();
}

// All conditions are needed: the sent tab also has a root, and the view data may not be set yet.
bool CSDrawListView::AtReceivedRoot() const {
  const CDataManager* data = GetViewData();
  return rootFlag_ && data != nullptr && data->IsRoot() && data->Cache() != nullptr &&
         data->Cache()->GetCacheType() == kReceivedSharesCache;
}

// Reads the root flag and the view data, so both must be up to date before the call.
void CSDrawListView::SetTimeColumnSort() {
  SetColumnKey(kTimeColumn, rootFlag_ && GetViewData() != nullptr && GetViewData()->IsRoot() ? kShareSortShareTime
                                                                                              : kShareSortTime);
}

void CSDrawListView::DrawItem(DC& dc, int index, int left, int top, int, int bottom) {
  const CacheItem* item = ItemAt(index);
  if (item == nullptr) return;
  DrawRowIcon(dc, index, left, top);
  RECT cell{left, top, left + Columns().At(kNameColumn).width, bottom};
  DrawNameColumn(dc, index, cell);
  if (item->BeRead == 1) DrawUnreadBadge(dc, item->Name, cell);
  dc.SetTextColor(kDetailColour);
  SharerRecord sharer;
  const bool root = AtReceivedRoot();
  // Without a sharer row the name cell stays blank and the time falls back to the item's
  // UpdateTime.
  const bool hasSharer = root && sharers_ && sharers_(item->Id, sharer);
  if (Columns().IsShown(kSharerColumn)) {
    cell = CellAfter(cell, kSharerColumn);
    RECT text{cell.left, cell.top, cell.right - Metrics().halfLine, cell.bottom};
    if (hasSharer) dc.DrawText(sharer.Name, &text, rowTextFormat_);
  }
  // With the sharer column hidden, cell is still the name cell, so size follows the name directly.
  cell = CellAfter(cell, kSizeColumn);
  DrawSizeColumn(dc, index, cell);
  cell = CellAfter(cell, kTimeColumn);
  DrawTimeText(dc, hasSharer ? sharer.ShareTime : item->UpdateTime, cell);
  DrawStateColumn(dc, index, {cell.right, top, cell.right + kStateWidth, bottom});
}

void CSDrawListView::DrawUnreadBadge(DC& dc, const std::wstring& name, const RECT& cell) {
  const Image* badge = GetSkinPicture(kUnreadBadge);
  if (badge == nullptr || badge->IsNull()) return;
  const int nameLeft = cell.left;
  // Placed 35 after the name unless it would come within 10 of the cell's right edge. In a cell
  // from 0 to 300, a name 100 wide puts it at 135; one 240 wide would give 275 to 306, past 290,
  // so it moves to 259.
  int x = nameLeft + dc.GetTextExtent(name).cx + kBadgeGap;
  if (cell.right - 10 < x + kBadgeWidth) x = cell.right - kBadgeFromRight;
  dc.DrawImage(*badge, x, cell.top + kBadgeDown);
}

bool CSDrawListView::DrawEmptyImage(DC& dc, int width, int height) {
  SetEmptyImagePath(EmptySharePicture(programDir_, GetViewData()));
  return CDrawListBase::DrawEmptyImage(dc, width, height);
}
