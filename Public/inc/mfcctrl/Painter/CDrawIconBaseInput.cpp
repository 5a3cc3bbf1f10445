/*
 * Puts the upload tile and the delete button of items in transfer ahead of the base's mouse
 * handling. The button handlers test the upload tile first and pass other points on to CDrawBase.
 * OnHoverPart records the hovered delete button for the painting code, while OnItemPartClick
 * repeats the hit test itself and needs no earlier hover. Uploads and cancels leave through
 * commandSink_, which may be null.
 */
#include "Cache/CacheItem.h"
#include "mfcctrl/Painter/CDrawIconBase.h"
#include "mfcctrl/Painter/IPainterOwner.h"
#include "mfcctrl/View/ViewCommand.h"

namespace {

bool IsUploadState(int state) { return state == 101 || state == 102 || state == 150 || state == 199; }
bool IsDownloadState(int state) { return state == 201 || state == 250 || state == 299; }

}  // namespace

bool CDrawIconBase::OnUploadTile(int x, int y) const {
  return UploadSlotCounts() && grid_.InUploadHitArea(SpareRect(), x, y);
}

void CDrawIconBase::SendUpload() {
  ClearSelection();
  if (commandSink_ != nullptr) commandSink_->OnUpload(0, 0);
}

bool CDrawIconBase::OnMouseMove(int sx, int sy, int x, int y, RECT* rect) {
  const RECT spare = SpareRect();
  // In search mode the tile is off, yet a layout made before the search may still hold its slot;
  // the mouse over that slot is ignored.
  if (searchMode_ != 0 && !plat::ui::IsRectEmpty(spare) && plat::ui::PtInRect(grid_.HitRect(spare), {x, y})) {
    return false;
  }
  return HandleMouseMove(sx, sy, x, y, rect);
}

bool CDrawIconBase::OnLButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  if (!OnUploadTile(x, y)) return CDrawBase::OnLButtonDown(flags, sx, sy, x, y, rect);
  SendUpload();
  return true;
}

bool CDrawIconBase::OnLButtonDblClk(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  if (!OnUploadTile(x, y)) return CDrawBase::OnLButtonDblClk(flags, sx, sy, x, y, rect);
  SendUpload();
  // The index after the last item marks the upload tile as pressed, which selects its pressed
  // picture in DrawUploadTile.
  pressedIndex_ = itemCount_;
  return true;
}

bool CDrawIconBase::OnRButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  // Right clicks test the tile's plain rectangle, not the hit area that left clicks use.
  if (UploadSlotCounts() && plat::ui::PtInRect(SpareRect(), {x, y})) return true;
  return CDrawBase::OnRButtonDown(flags, sx, sy, x, y, rect);
}

bool CDrawIconBase::OnRButtonUp(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  if (UploadSlotCounts() && plat::ui::PtInRect(SpareRect(), {x, y})) return false;
  return CDrawBase::OnRButtonUp(flags, sx, sy, x, y, rect);
}

// ---- the delete button of items in transfer ----

CacheItem* CDrawIconBase::TransferItemAt(int index) const {
  if (showTransfer_ == 0 || index < 0 || index >= itemCount_) return nullptr;
  CacheItem* item = ItemAt(index);
  return item != nullptr && IsInTransfer(item->State) ? item : nullptr;
}

// Leaving the items (index -1) clears the hovered button too, so the hand does not stay.
bool CDrawIconBase::OnHoverPart(int index, int x, int y) {
  if (TransferItemAt(index) != nullptr &&
      plat::ui::PtInRect(CIconGridLayout::DeleteButtonRect(SlotRect(index)), {x, y})) {
    handCursorFlag_ = 1;
    hoveredPart_ = index;
    return true;
  }
  // True only when a button was hovered before, so moving on across plain tiles reports no change.
  const bool wasHovered = hoveredPart_ != -1;
  handCursorFlag_ = 0;
  hoveredPart_ = -1;
  return wasHovered;
}

bool CDrawIconBase::OnItemPartClick(int x, int y, int index) {
  const CacheItem* item = TransferItemAt(index);
  if (item == nullptr) return false;
  const RECT tile = SlotRect(index);
  if (!plat::ui::PtInRect(CIconGridLayout::DeleteButtonRect(tile), {x, y})) return false;
  // Read before the repaint and the sink calls, so item is not touched after them.
  const int state = item->State & 0xFFFF;
  // The cancel calls carry no index; the selection, set beforehand, is what tells here which item
  // was clicked.
  selection_ = {index};
  if (ownerWindow_ != nullptr) ownerWindow_->Repaint();
  if (commandSink_ != nullptr && IsUploadState(state)) commandSink_->OnCancelUpload(0, 0);
  if (commandSink_ != nullptr && IsDownloadState(state)) commandSink_->OnCancelDownload(0, 0);
  handCursorFlag_ = 0;
  UpdateCursor();
  return true;
}
