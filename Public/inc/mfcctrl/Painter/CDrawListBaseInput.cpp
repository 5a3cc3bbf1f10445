/*
 * Sorts mouse input on the detail list into column resizing, header clicks, cancel links and row
 * handling, the last of which falls to CDrawBase. A press picks the mode and later moves and the
 * release follow it: resizing_ marks a divider drag, the pressed column a header click. Points
 * come in document coordinates, so header tests take sy off y. A resize is tested first on a move
 * and before the other cases on a release, since it holds the mouse until EndResize.
 */
#include <algorithm>

#include "Cache/CacheItem.h"
#include "mfcctrl/Painter/CDrawListBase.h"
#include "mfcctrl/Painter/IPainterOwner.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "mfcctrl/Painter/TransferStateText.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

// ---- mouse moves ----

bool CDrawListBase::OnMouseMove(int sx, int sy, int x, int y, RECT* rect) {
  if (resizing_ >= 0) return ResizeMove(x);
  if (itemCount_ == 0 || bandActive_ != 0 || dragArmed_ != 0) return HandleMouseMove(sx, sy, x, y, rect);
  if (listColumns_.InBand(x, y, sy)) return HeaderMouseMove(x);
  bool redraw = listColumns_.ClearStates();
  resizeCursorFlag_ = 0;
  bool handled = false;
  // The call stands left of || so that it runs even when ClearStates already asked for a redraw;
  // swapped, the short circuit would leave the link's hover state stale.
  redraw = CancelLinkMove(x, y, &handled) || redraw;
  if (handled) return redraw;
  handCursorFlag_ = 0;
  return HandleMouseMove(sx, sy, x, y, rect) || redraw;
}

bool CDrawListBase::HeaderMouseMove(int x) {
  bool redraw = listColumns_.Hover(x);
  resizeCursorFlag_ = listColumns_.DividerAt(x) >= 0 ? 1 : 0;
  if (hoverIndex_ != -1) {
    hoverIndex_ = -1;
    redraw = true;
  }
  return redraw;
}

bool CDrawListBase::InCancelArea(int x) const {
  // The state cell begins where the columns end, so the link shifts with every width change. With
  // the columns ending at 620 it takes x from 740 to 770, both included.
  const int left = ListMetrics::kLeftMargin + listColumns_.TotalWidth();
  return x >= left + kCancelLeft && x <= left + kCancelRight;
}

// The row whose cancel link lies under the point, or -1.
int CDrawListBase::CancelLinkRow(int x, int y) const {
  // The header test keeps the difference below from going negative, which integer division could
  // round to row 0. With a header of 30 and rows of 40, y = 115 gives (115 - 30) / 40 = row 2.
  if (showTransfer_ == 0 || itemCount_ == 0 || !InCancelArea(x) || y < metrics_.headerHeight) return -1;
  const int row = (y - metrics_.headerHeight) / metrics_.rowHeight;
  return row < itemCount_ ? row : -1;
}

// *handled: the point is on a cancel link, and the move ends here.
bool CDrawListBase::CancelLinkMove(int x, int y, bool* handled) {
  const int row = CancelLinkRow(x, y);
  if (row >= 0) {
    *handled = true;
    const CacheItem* item = ItemAt(row);
    if (item == nullptr || !IsInTransfer(item->State)) return false;
    handCursorFlag_ = 1;
    if (hoveredPart_ == row) return false;
    hoveredPart_ = row;
    return true;
  }
  if (hoveredPart_ == -1) return false;
  hoveredPart_ = -1;
  return true;
}

bool CDrawListBase::OnMouseLeave() {
  listColumns_.ResetStates();
  hoverIndex_ = -1;
  return true;
}

bool CDrawListBase::CancelTracking() {
  bool changed = CDrawBase::CancelTracking();
  if (resizing_ >= 0) changed = EndResize() || changed;
  return listColumns_.ResetStates() || changed;
}

// ---- column resizing ----

void CDrawListBase::StartResize(int column) {
  resizing_ = column;
  resizeCursorFlag_ = 1;
  plat::ui::SetCapture(viewWindow_);
}

bool CDrawListBase::ResizeMove(int x) {
  resizeCursorFlag_ = 1;
  if (!listColumns_.ResizeTo(resizing_, x)) return false;
  // Sent rather than posted, so the view has dealt with the new width before this move returns.
  plat::SendMessage(viewWindow_, WM_PAINTER_RELAYOUT, 0, 0);
  return true;
}

bool CDrawListBase::EndResize() {
  // Cleared before the capture is released, so whatever the release sets off finds no resize
  // running.
  resizing_ = -1;
  resizeCursorFlag_ = 0;
  if (plat::ui::GetCapture() == viewWindow_) plat::ui::ReleaseCapture();
  return true;
}

// ---- buttons ----

bool CDrawListBase::OnLButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  if (OnItemPartClick(x, y, -1)) return true;
  pressX_ = x;
  pressY_ = y;
  if (y - sy > metrics_.headerHeight) return CDrawBase::OnLButtonDown(flags, sx, sy, x, y, rect);
  hoverIndex_ = -1;
  if (const int divider = listColumns_.DividerAt(x); divider >= 0) {
    StartResize(divider);
    return false;
  }
  listColumns_.Press(x);
  if (listColumns_.Pressed() >= 0) {
    captureFlag_ = 1;
    plat::ui::SetCapture(viewWindow_);
  }
  return true;
}

bool CDrawListBase::OnLButtonUp(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  resizeCursorFlag_ = 0;
  if (resizing_ >= 0) return EndResize();
  if (bandActive_ == 0 && captureFlag_ != 0) {
    ReleaseBandCapture();
    if (listColumns_.Pressed() >= 0) return HeaderButtonUp(x, y);
  }
  if (InHeaderRelease(x, y, sy)) {
    if (captureFlag_ == 0) return false;
    ReleaseBandCapture();
    EndBand();
    if (listColumns_.Pressed() < 0) plat::PostMessage(viewWindow_, WM_PAINTER_BAND_OVER_HEADER, 0, 0);
    listColumns_.Release(x, false);  // a band that began on a header sorts nothing
    return true;
  }
  return CDrawBase::OnLButtonUp(flags, sx, sy, x, y, rect);
}

bool CDrawListBase::HeaderButtonUp(int x, int y) {
  // Only a release on the very point of the press counts as a click: pressed at (100, 10) and
  // released at (101, 10), the header sorts nothing.
  const auto request = listColumns_.Release(x, x == pressX_ && y == pressY_);
  if (request) AskToSort(*request);
  return true;
}

void CDrawListBase::AskToSort(const ListSortRequest& request) {
  // The cast also gives null for a null owner, so one test covers both cases.
  if (auto* target = dynamic_cast<IListSortTarget*>(ownerWindow_))
    target->SetSort(request.key, request.descending ? 1 : 0, 0, 0);
}

bool CDrawListBase::InHeaderRelease(int x, int y, int sy) const {
  // The header stays put while rows scroll: with sy = 200, y = 215 lies 15 below the view's top.
  // The tolerance on the right takes in the last column's divider.
  const int dy = y - sy;
  return dy >= 0 && dy <= metrics_.headerHeight && x >= 0 &&
         x <= listColumns_.TotalWidth() + listColumns_.DividerTolerance();
}

bool CDrawListBase::OnLButtonDblClk(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  if (listColumns_.InBand(x, y, sy)) return false;
  return CDrawBase::OnLButtonDblClk(flags, sx, sy, x, y, rect);
}

// ---- the cancel link ----

bool CDrawListBase::OnItemPartClick(int x, int y, int) {
  if (CancelLinkRow(x, y) < 0) return false;
  int row = -1;
  const int last = std::min(lastVisible_, slotCount_ - 1);
  for (int i = std::max(firstVisible_, 0); i <= last && row < 0; ++i) {
    const RECT r = SlotRect(i);
    if (y >= r.top && y <= r.bottom) row = i;
  }
  const CacheItem* item = ItemAt(row);
  if (item == nullptr || !IsInTransfer(item->State)) return false;
  hoverIndex_ = -1;
  // The cancel calls below carry only zeros and name no item, so the row is made the sole
  // selection before them.
  selection_ = {row};
  if (ownerWindow_ != nullptr) ownerWindow_->Repaint();
  if (commandSink_ != nullptr) {
    if (CancelCommandFor(item->State) == VCC_CANCEL_UPLOAD) {
      commandSink_->OnCancelUpload(0, 0);
    } else {
      commandSink_->OnCancelDownload(0, 0);
    }
  }
  handCursorFlag_ = 0;
  UpdateCursor();
  return true;
}
